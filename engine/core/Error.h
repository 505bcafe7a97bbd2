#pragma once
// The failures the runtime knows by name. The runtime catches every engine::Error (and any std::exception) at
// each callback boundary and writes it to the debug log as "<Kind>: <message>"; the frame goes on.

#include <stdexcept>
#include <string>

namespace engine {

class Error : public std::runtime_error {
  public:
    Error(std::string kind, const std::string& message)
        : std::runtime_error(message), kind_(std::move(kind)) {}
    const std::string& Kind() const { return kind_; }

  private:
    std::string kind_;
};

#define ENGINE_ERROR_KIND(Name)                                              \
    class Name : public Error {                                              \
      public:                                                                \
        explicit Name(const std::string& message) : Error(#Name, message) {} \
    }

ENGINE_ERROR_KIND(NullReferenceError);
ENGINE_ERROR_KIND(InvalidCastError);
ENGINE_ERROR_KIND(DuplicateKeyError);
ENGINE_ERROR_KIND(FormatError);
ENGINE_ERROR_KIND(OverflowError);
ENGINE_ERROR_KIND(MissingResourceError);
ENGINE_ERROR_KIND(ArgumentError);
ENGINE_ERROR_KIND(IoError);

#undef ENGINE_ERROR_KIND

// The log form of any exception caught at a callback boundary.
inline std::string DescribeError(const std::exception& e) {
    if (const auto* err = dynamic_cast<const Error*>(&e)) {
        return err->Kind() + ": " + err->what();
    }
    return std::string("Error: ") + e.what();
}

}  // namespace engine
