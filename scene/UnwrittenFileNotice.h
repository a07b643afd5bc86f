#pragma once

// What the user asked to keep and did not get: a benchmark line or a
// screenshot that could not be written. The run goes on without it, and the
// user hears of it once on stderr ("orvanta: <reason>") instead of every
// frame F12 is held or every scene that ends.

#include <string>

enum class UnwrittenFile {
    BenchmarkLine, // avg_fps.txt could not be opened or written
    Screenshot,    // screenNNN.bmp could not be written
};

// Writes "orvanta: <reason>" on stderr the first time a file of this kind
// is lost in this run; later losses of the same kind are quiet.
void ReportUnwrittenFile(UnwrittenFile kind, const std::string& reason);

// Every kind may be reported again (a new run, as tests start one).
void ForgetUnwrittenFileReports();
