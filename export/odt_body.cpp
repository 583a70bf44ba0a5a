// SPDX-License-Identifier: MIT
#include "export/odt_body.h"

#include <string>

namespace tarvesko::exports::odt {

void writeParagraph(XmlWriter& xml, const Paragraph& p, Styles& styles) {
    xml.start("text:p");
    xml.attribute("text:style-name", styles.paragraph(p.look));
    const std::string* link = nullptr;
    for (const Run& run : p.runs) {
        if (!run.lineBreak && (link ? *link != run.link : !run.link.empty())) {
            if (link) xml.end();
            link = nullptr;
            if (!run.link.empty()) {
                xml.start("text:a");
                xml.attribute("xlink:type", "simple");
                xml.attribute("xlink:href", run.link);
                link = &run.link;
            }
        }
        if (run.lineBreak) {
            xml.empty("text:line-break");
        } else if (run.look == CharacterLook{}) {
            xml.text(run.text);
        } else {
            xml.start("text:span");
            xml.attribute("text:style-name", styles.text(run.look));
            xml.text(run.text);
            xml.end();
        }
    }
    if (link) xml.end();
    xml.end();
}

}  // namespace tarvesko::exports::odt
