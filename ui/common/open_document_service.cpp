// SPDX-License-Identifier: MIT
#include "ui/common/open_document_service.h"

#include <QDesktopServices>
#include <QUrl>

#if defined(_WIN32)
#include <shellapi.h>
#include <windows.h>
#endif

namespace tarvesko {
namespace {

class DesktopOpenDocumentService final : public OpenDocumentService {
  public:
    void open(const QString& target) override {
#if defined(_WIN32)
        // The wide-character call keeps addresses that the ANSI code page cannot hold; a mail
        // program or browser started hidden would look as if nothing had happened.
        ::ShellExecuteW(nullptr, nullptr, reinterpret_cast<LPCWSTR>(target.utf16()), nullptr,
                        nullptr, SW_SHOWNORMAL);
#else
        QUrl url(target, QUrl::TolerantMode);
        if (url.isRelative()) url = QUrl::fromUserInput(target);
        QDesktopServices::openUrl(url);
#endif
    }
};

OpenDocumentService* installed = nullptr;

}  // namespace

OpenDocumentService& openDocumentService() {
    static DesktopOpenDocumentService desktop;
    return installed ? *installed : desktop;
}

void setOpenDocumentService(OpenDocumentService* service) { installed = service; }

}  // namespace tarvesko
