// Writes every data file the program reads into <run directory>/data/.
//   orvanta_datagen_tool RUN_DIR [--workers N] [--only JOB]...
#include "DataSet.h"
#include "Parallel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

// Parses all arguments before running any job, so a bad command line writes nothing. Returns 2 for
// usage errors, 1 when a job fails and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s RUN_DIR [--workers N] [--only JOB]...\n", argv[0]);
        return 2;
    }
    std::string root = argv[1];
    std::set<std::string> only;
    for (int i = 2; i < argc; ++i) {
        // An option given last, without its value, fails this test and ends up reported as an
        // unknown argument.
        if (std::strcmp(argv[i], "--workers") == 0 && i + 1 < argc) {
            datagen::SetWorkerCount(std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            only.insert(argv[++i]);
        } else {
            std::fprintf(stderr, "unknown argument: %s\n", argv[i]);
            return 2;
        }
    }
    for (const datagen::DataJob& job : datagen::AllDataJobs()) {
        // An empty set means no filter, so every job runs.
        if (!only.empty() && only.count(job.name) == 0) {
            continue;
        }
        std::string error;
        std::vector<datagen::DataFile> files = job.run();
        if (files.empty()) {
            std::fprintf(stderr, "datagen: %s produced nothing\n", job.name.c_str());
            return 1;
        }
        // Files are written job by job; a later failure stops the run but leaves the files of
        // earlier jobs in place.
        if (!datagen::WriteDataFiles(root, files, error)) {
            std::fprintf(stderr, "datagen: %s: %s\n", job.name.c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}
