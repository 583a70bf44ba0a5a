// SPDX-License-Identifier: MIT
#include "ui/project/project_texts.h"

#include <QDir>
#include <QMessageBox>

#include "calc/numbers.h"
#include "calc/source_number.h"
#include "desktop/settings.h"
#include "ui/common/qt_text.h"

namespace tarvesko {

// Builds the short Russian texts the window shows for sources, outcomes and paths, and puts
// messages and questions to the user. The text functions keep no state and work from their
// arguments, except that shownPath also reads the home folder. The two message boxes hold their
// caller until the user answers, while timers and queued calls still run.
QString originText(const MaterialSnapshot& snapshot) {
    switch (snapshot.origin) {
        case MaterialOrigin::Methodology:
            return QStringLiteral("Методика, табл. 1");
        case MaterialOrigin::User:
            return qtText(snapshot.userSource);
        case MaterialOrigin::NoData:
            break;
    }
    return QStringLiteral("нет данных");
}

QString hoursAndMinutes(const std::string& hours, const std::string& minutes) {
    return qtText(hours) + QStringLiteral(" ч ") + qtText(minutes) + QStringLiteral(" мин");
}

QString numberText(double value, char decimalSeparator) {
    return qtText(formatNumber(value, decimalSeparator));
}

QString sourceNumberProblem(const QString& number) {
    QString problem = qtText(sourceNumberFault(utf8Text(number)));
    // An empty text means no fault; returning here also keeps problem[0] off an empty string.
    if (problem.isEmpty()) return problem;
    problem[0] = problem[0].toUpper();
    return problem + QLatin1Char('.');
}

// Number 12, name "Котел" and workshop "Цех 1" give "№ 12 Котел (Цех 1)"; an empty name or
// workshop leaves out its part.
QString sourceTitle(const project::Source& source) {
    QString title = QStringLiteral("№ ") + qtText(source.number);
    if (!source.name.empty()) title += QLatin1Char(' ') + qtText(source.name);
    if (!source.workshop.empty())
        title += QStringLiteral(" (") + qtText(source.workshop) + QLatin1Char(')');
    return title;
}

// The order matters: a source without uses needs no outcome, and a null outcome must be caught
// before it is read. Two erroneous uses of five give "2 из 5".
QString outcomeText(const project::Source& source, const project::SourceOutcome* outcome) {
    if (source.uses.empty()) return QStringLiteral("нет материалов");
    if (!outcome) return QStringLiteral("считается…");
    if (outcome->erroneousUses > 0)
        return QStringLiteral("ошибки в исх. данных: %1 из %2")
            .arg(outcome->erroneousUses)
            .arg(source.uses.size());
    return QStringLiteral("рассчитан");
}

QString shownPath(const QString& path) {
    // The closing slash keeps a sibling folder whole: with home /home/u, /home/u/a becomes ~/a,
    // but /home/u2/a stays.
    const QString home = QDir::homePath() + QLatin1Char('/');
    return path.startsWith(home) ? QStringLiteral("~/") + path.mid(home.size()) : path;
}

void tellProblem(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, qtText(settings::kApplicationTitle), text,
                    QMessageBox::Ok, parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

bool askYesNo(QWidget* parent, const QString& text) {
    QMessageBox ask(QMessageBox::Question, qtText(settings::kApplicationTitle), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    // Enter pressed at once answers No, so consent takes a deliberate choice.
    ask.setDefaultButton(QMessageBox::No);
    ask.setWindowModality(Qt::ApplicationModal);
    return ask.exec() == QMessageBox::Yes;
}

}  // namespace tarvesko
