// SPDX-License-Identifier: MIT
#include "ui/report_window/report_display.h"

#include <QRegularExpression>
#include <string_view>

#include "report/windows1251.h"
#include "ui/common/qt_text.h"

namespace tarvesko {
namespace {

// The Symbol font's letters A..Z and a..z.
constexpr std::u16string_view kUpperGreek = u"ΑΒΧΔΕΦΓΗΙϑΚΛΜΝΟΠΘΡΣΤΥςΩΞΨΖ";
// Both tables follow the order of the Latin alphabet and must keep 26 entries of one UTF-16 unit
// each, as they are indexed by the distance from A or a.
constexpr std::u16string_view kLowerGreek = u"αβχδεφγηιϕκλμνοπθρστυϖωξψζ";

}  // namespace

// 'q' is 16 places after 'a' and gives θ; digits, signs and other letters come back unchanged.
QChar greekOfSymbolLetter(QChar letter) {
    const char16_t c = letter.unicode();
    if (c >= u'A' && c <= u'Z') return QChar(kUpperGreek[c - u'A']);
    if (c >= u'a' && c <= u'z') return QChar(kLowerGreek[c - u'a']);
    return letter;
}

QString displayHtml(const QByteArray& reportFile) {
    QString html = qtText(windows1251ToUtf8(
        std::string_view(reportFile.constData(), std::size_t(reportFile.size()))));
    // A Symbol font start tag, its other attributes, and the text up to the next tag.
    static const QRegularExpression symbolRun(
        QStringLiteral(R"(<font(\s[^>]*?)?\s+face\s*=\s*"?symbol"?(\s[^>]*)?>([^<]*))"),
        QRegularExpression::CaseInsensitiveOption);
    QString result;
    result.reserve(html.size());
    // The end of the part of html already carried over; without a match it stays 0 and the whole
    // text is copied at the end.
    qsizetype copied = 0;
    for (auto match = symbolRun.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch run = match.next();
        result += QStringView(html).mid(copied, run.capturedStart() - copied);
        // The tag stays, without its face, because its closing tag is copied untouched: size 2 in
        // Symbol around "m" becomes size 2 around "μ".
        result += QStringLiteral("<font") + run.captured(1) + run.captured(2) + u'>';
        for (QChar c : run.capturedView(3)) result += greekOfSymbolLetter(c);
        copied = run.capturedEnd();
    }
    result += QStringView(html).mid(copied);
    return result;
}

}  // namespace tarvesko
