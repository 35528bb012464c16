#pragma once

// The trend window's export of the store: the job on its thread, a progress bar with a
// cancel button once it takes longer than half a second, and on failure a message that
// names the file and the reason.

#include "history_export_job.h"

class QWidget;

// Returns at once; the job belongs to the progress dialog and goes with it.
HistoryExportJob* ExportHistoryCsv(QWidget* parent, HistoryExportJob::Order order);
