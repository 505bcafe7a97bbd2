/*
 * Turns a type's run-time name into readable form, then keeps what follows its last namespace or
 * class qualifier.
 */
#include "framework/PersistentSingleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace TSDK::detail {

std::string ShortClassName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free, not
    // delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    const std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // The last "::" outside template arguments.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] == '<') {
            ++depth;
        } else if (name[i] == '>') {
            --depth;
        } else if (depth == 0 && name[i] == ':' && name[i + 1] == ':') {
            // "A::B<C::D>" sets start to 3 and yields "B<C::D>".
            start = i + 2;
        }
    }
    return name.substr(start);
}

}  // namespace TSDK::detail
