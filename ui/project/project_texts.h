// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include "project/project.h"
#include "project/project_run.h"

class QWidget;

namespace tarvesko {

// Where a use's composition comes from, as the materials window says it: "Методика, табл. 1",
// the user's source, or "нет данных".
QString originText(const MaterialSnapshot& snapshot);

// A time typed as hours and minutes: "4 ч 00 мин".
QString hoursAndMinutes(const std::string& hours, const std::string& minutes);

// A computed number as the reports write it, with the user's separator.
QString numberText(double value, char decimalSeparator);

// Why a typed source number cannot be taken because of an invisible mark in it, as a sentence
// of a dialog ("Номер источника выглядит как «0001», но в нем есть …."); empty when it can.
QString sourceNumberProblem(const QString& number);

// "№ 3 Окрасочная камера (цех 2)": a source as lists and messages name it.
QString sourceTitle(const project::Source& source);

// The state of a source's computation for the list: not computed yet, without uses, the uses
// with an input error, or computed.
QString outcomeText(const project::Source& source, const project::SourceOutcome* outcome);

// The path as the user reads it: under the home folder as "~/…".
QString shownPath(const QString& path);

// A warning over `parent`, modal for the application, one OK button.
void tellProblem(QWidget* parent, const QString& text);

// Asks a yes-or-no question over `parent`; No is the default. True for Yes.
bool askYesNo(QWidget* parent, const QString& text);

}  // namespace tarvesko
