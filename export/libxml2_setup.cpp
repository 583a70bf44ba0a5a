// SPDX-License-Identifier: MIT
#include "export/libxml2_setup.h"

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

namespace tarvesko::exports {
namespace {

// libxml2's handlers take a format and its arguments; they are dropped unformatted.
void dropGenericError(void*, const char*, ...) {}
void dropStructuredError(void*, xmlErrorPtr) {}

bool setUp() {
    xmlInitParser();
    // The handlers are state of each thread. libxml2 takes the first thread to set it up for its
    // main thread, whose handlers are the process's own: those are set here, before any other
    // thread of ours uses libxml2. Every other thread takes the defaults, given here under
    // libxml2's own lock, when it first uses libxml2.
    xmlThrDefSetGenericErrorFunc(nullptr, dropGenericError);
    xmlThrDefSetStructuredErrorFunc(nullptr, dropStructuredError);
    xmlSetGenericErrorFunc(nullptr, dropGenericError);
    xmlSetStructuredErrorFunc(nullptr, dropStructuredError);
    return true;
}

}  // namespace

void setUpLibxml2() {
    static const bool done = setUp();
    (void)done;
}

}  // namespace tarvesko::exports
