// SPDX-License-Identifier: MIT
#pragma once

class QCoreApplication;

namespace tarvesko {

// What has to happen before the application object exists: the report's URL scheme, the shared
// graphics contexts the browser needs, and, for the root user only, the browser's sandbox off
// (it refuses to start as root; every other user keeps it).
void prepareBeforeApplication();

// Standard dialogs and buttons in Russian, whatever the user's language: the whole program is
// Russian.
void installRussianTranslations(QCoreApplication& application);

}  // namespace tarvesko
