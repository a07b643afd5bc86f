/*
 * Copies a variable's old value before overwriting it, as setenv may invalidate getenv's pointer;
 * an empty old_ makes the destructor unset the variable.
 */
#include "tests/support/ScopedEnv.h"

#include <cstdlib>

namespace {
void SetOrUnset(const char* name, const char* value) {
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}
} // namespace

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
        old_ = old;
    }
    SetOrUnset(name, value);
}

ScopedEnv::~ScopedEnv() {
    SetOrUnset(name_.c_str(), old_ ? old_->c_str() : nullptr);
}
