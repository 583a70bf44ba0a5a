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
    // The handlers are state of each thread: those given here are the ones of the thread that
    // set libxml2 up (its main thread, whose state is the process's own), and those given as the
    // default are taken by every other thread when it first uses libxml2. Both are set under
    // libxml2's lock or before any other thread uses it, so setting them is safe once here.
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
