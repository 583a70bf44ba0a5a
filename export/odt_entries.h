// SPDX-License-Identifier: MIT
#pragma once

// What every OpenDocument text (export/odt_package.h) holds besides its content.xml: the mimetype
// entry, styles.xml (page, fonts), meta.xml and the manifest, and the namespaces and version its
// XML declares.

#include <functional>
#include <initializer_list>
#include <string_view>

#include "export/odt_package.h"
#include "export/xml_writer.h"
#include "export/zip_package.h"

namespace tarvesko::exports::odt {

inline constexpr std::string_view kMimeType = "application/vnd.oasis.opendocument.text";
inline constexpr std::string_view kVersion = "1.2";

struct Namespace {
    const char* attribute;
    std::string_view uri;
};
inline constexpr Namespace kOffice{"xmlns:office",
                                   "urn:oasis:names:tc:opendocument:xmlns:office:1.0"};
inline constexpr Namespace kStyle{"xmlns:style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"};
inline constexpr Namespace kText{"xmlns:text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"};
inline constexpr Namespace kTable{"xmlns:table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0"};
inline constexpr Namespace kFo{"xmlns:fo",
                               "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"};
inline constexpr Namespace kSvg{"xmlns:svg",
                                "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"};
inline constexpr Namespace kXlink{"xmlns:xlink", "http://www.w3.org/1999/xlink"};
inline constexpr Namespace kDc{"xmlns:dc", "http://purl.org/dc/elements/1.1/"};
inline constexpr Namespace kMeta{"xmlns:meta", "urn:oasis:names:tc:opendocument:xmlns:meta:1.0"};
inline constexpr Namespace kManifest{"xmlns:manifest",
                                     "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"};

void declare(XmlWriter& xml, std::initializer_list<Namespace> namespaces);

// The package's entries in their order, content.xml put by `addContent`.
bool addEntries(ZipPackage& package, const DocumentInfo& info,
                const std::function<void(ZipPackage&)>& addContent);

}  // namespace tarvesko::exports::odt
