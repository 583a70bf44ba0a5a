// SPDX-License-Identifier: MIT
#pragma once

class QCoreApplication;

namespace tarvesko {

// What a program that shows report windows has to do before its application object exists:
// the report's URL scheme, the shared graphics contexts the browser needs, and, for the root
// user only, the browser's sandbox off (it refuses to start as root; every other user keeps it).
// Only the report viewer does it: the shared contexts cost a program a graphics context and the
// software renderer at start.
void prepareBeforeApplication();

// Qt's Russian texts, the browser's own included.
void installReportWindowTranslations(QCoreApplication& application);

}  // namespace tarvesko
