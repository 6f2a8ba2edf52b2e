// The short type name a kind-mismatch message of the bus shows for a key's value type.
#pragma once

#include <cstdint>
#include <string>
#include <typeinfo>

namespace sanshi {

namespace detail {
// Demangled name without namespaces or template arguments ("sanshi::Foo<int>" -> "Foo").
std::string shortTypeName(const std::type_info& type);
}  // namespace detail

// Specialise for a type whose short name should read differently.
template <class T>
struct MessageTypeName {
    static std::string get() { return detail::shortTypeName(typeid(T)); }
};

// The value types common in game events read by their familiar short names.
template <>
struct MessageTypeName<bool> {
    static std::string get() { return "Boolean"; }
};
template <>
struct MessageTypeName<std::int32_t> {
    static std::string get() { return "Int32"; }
};
template <>
struct MessageTypeName<std::int64_t> {
    static std::string get() { return "Int64"; }
};
template <>
struct MessageTypeName<float> {
    static std::string get() { return "Single"; }
};
template <>
struct MessageTypeName<double> {
    static std::string get() { return "Double"; }
};
template <>
struct MessageTypeName<std::string> {
    static std::string get() { return "String"; }
};

}  // namespace sanshi
