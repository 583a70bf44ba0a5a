// SPDX-License-Identifier: MIT
#include "export/odt_body.h"

#include <algorithm>
#include <optional>
#include <string>

namespace tarvesko::exports::odt {

void writeParagraph(XmlWriter& xml, const Paragraph& p, Styles& styles) {
    xml.start("text:p");
    xml.attribute("text:style-name", styles.paragraph(p.look));
    // The runs of the look all share are bare text within one span round them, the others in
    // spans of their own look within it, which holds all the shared look sets.
    const std::optional<CharacterLook> shared = sharedLookOf(p);
    std::size_t first = p.runs.size(), last = 0;
    if (shared)
        for (std::size_t i = 0; i < p.runs.size(); ++i)
            if (!p.runs[i].lineBreak) {
                first = std::min(first, i);
                last = i;
            }
    const CharacterLook bare = shared.value_or(CharacterLook{});
    const std::string* link = nullptr;
    for (std::size_t i = 0; i < p.runs.size(); ++i) {
        const Run& run = p.runs[i];
        if (i == first) {
            xml.start("text:span");
            xml.attribute("text:style-name", styles.text(bare));
        }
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
        } else if (run.look == bare) {
            xml.text(run.text);
        } else {
            xml.start("text:span");
            xml.attribute("text:style-name", styles.text(run.look));
            xml.text(run.text);
            xml.end();
        }
        if (i == last && shared) xml.end();
    }
    if (link) xml.end();
    xml.end();
}

}  // namespace tarvesko::exports::odt
