#pragma once
// "monitor": a measurement every second, one line on standard output in the texts of the
// page "Live", and with --csv a row for spreadsheets as the page "Verlauf" records them.

namespace cli {

class CliSession;

int runMonitor(CliSession& session);

}  // namespace cli
