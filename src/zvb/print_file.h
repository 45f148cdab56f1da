// P: the work-order file on the printer, in file order, one line per work
// order in the layout of the journal lines, under a heading (the site name,
// the date and time, the count) and the journal's column header, and a form
// feed at the end.
#pragma once

#include <string>

#include "files/time_text.h"
#include "zvb/functions.h"
#include "zvb/session.h"

namespace zv {

// The heading, down to the empty line under the underlined column header.
std::string PrintHeading(const ZvbSession& session, int count, const Stamp& stamp);

FunctionEnd PrintWorkOrderFile(ZvbSession& session);

}  // namespace zv
