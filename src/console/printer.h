// The printer: the journal and reports, the notice of a failing printer on
// row 24, and the journal lines that wait in the spool meanwhile.
#pragma once

#include <string>

#include "console/printer_spool.h"

namespace zv {

struct Console;

// What is printed. Journal lines that the printer does not take wait in
// the spool ("LPT1.spl", console/printer_spool.h) and go out first, in
// order, when it takes bytes again. A report is printed only after them,
// and is not kept when the printer fails: the owner prints it again.
enum class PrintJob { kJournal, kReport };

// Sends bytes to the printer, after whatever waits in the spool. A failure
// after good prints puts up the printer notice on row 24; a print that
// succeeds takes it down.
void PrintBytes(Console& console, const std::string& bytes, PrintJob job = PrintJob::kJournal);

// For the loop of a screen that leaves row 24 free: redraws the printer
// notice (a screen drawn meanwhile may have covered it), or takes it down
// once its 30 seconds are over at `epoch`; and while journal lines wait in
// the spool, tries the printer again now and then (30 seconds after the
// failure, then ever longer, up to 5 minutes).
void KeepPrinterNotice(Console& console, double epoch);

// At the start of a program: sends what an earlier run left in the spool,
// and tells what is left (for the start-up screen; nothing on row 24).
SpoolSend SendWaitingJournal(Console& console);

}  // namespace zv
