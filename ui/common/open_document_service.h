// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace tarvesko {

// The desktop's "open this document or address with the user's default program". Callers ignore
// the outcome: a target nobody can open simply opens nothing.
class OpenDocumentService {
  public:
    virtual ~OpenDocumentService() = default;
    virtual void open(const QString& target) = 0;
};

// The service in use: the desktop's own unless one was installed.
OpenDocumentService& openDocumentService();

// Installs a replacement (tests record the targets); nullptr puts the desktop's service back.
// The caller keeps ownership and must restore before the replacement dies.
void setOpenDocumentService(OpenDocumentService* service);

}  // namespace tarvesko
