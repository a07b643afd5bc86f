#include "platform/window/KeepLoadedLibraries.h"

#include <dlfcn.h>
#include <link.h>

namespace {

int KeepOne(dl_phdr_info* info, size_t, void*) {
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
        // RTLD_NOLOAD only takes another reference to a library that is
        // already there; RTLD_NODELETE makes it stay after the last dlclose.
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

} // namespace

void KeepLoadedLibraries() {
    dl_iterate_phdr(KeepOne, nullptr);
}
