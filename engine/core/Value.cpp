/*
 * Keeps one dynamic value in a std::variant and converts it when it is read. asDouble is the
 * shared numeric path: asInt, asFloat, asBool and asString fall back on it for kinds they don't
 * handle themselves. The two containerOf templates serve the container readers, and the mutable
 * one may replace the stored value.
 */
#include "engine/core/Value.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace engine {

const Value Value::Null;

Value::Value() = default;
Value::Value(int v) : _data(v) {}
Value::Value(float v) : _data(v) {}
Value::Value(double v) : _data(v) {}
Value::Value(bool v) : _data(v) {}
// Null becomes an empty string, since std::string can't be built from a null pointer; the type is
// then STRING, so isNull() is false.
Value::Value(const char* v) : _data(std::string(v ? v : "")) {}
Value::Value(std::string v) : _data(std::move(v)) {}
Value::Value(ValueVector v) : _data(Box<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : _data(Box<ValueMap>(std::move(v))) {}
Value::Value(ValueMapIntKey v) : _data(Box<ValueMapIntKey>(std::move(v))) {}

double Value::asDouble() const {
    switch (getType()) {
    case Type::INTEGER: return std::get<int>(_data);
    case Type::FLOAT: return std::get<float>(_data);
    case Type::DOUBLE: return std::get<double>(_data);
    case Type::BOOLEAN: return std::get<bool>(_data) ? 1.0 : 0.0;
    case Type::STRING: return std::strtod(std::get<std::string>(_data).c_str(), nullptr);
    default: return 0.0;
    }
}

int Value::asInt() const {
    if (getType() == Type::INTEGER) {
        return std::get<int>(_data);
    }
    // Text is parsed as a decimal integer instead of going through asDouble, so "1e3" gives 1 here
    // but 1000 from asDouble.
    if (getType() == Type::STRING) {
        return static_cast<int>(std::strtol(std::get<std::string>(_data).c_str(), nullptr, 10));
    }
    double d = asDouble();
    // NaN and infinity have no integer value and give 0; -2.7 gives -2.
    return std::isfinite(d) ? static_cast<int>(std::trunc(d)) : 0;
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

bool Value::asBool() const {
    switch (getType()) {
    case Type::BOOLEAN: return std::get<bool>(_data);
    case Type::STRING: {
        const std::string& text = std::get<std::string>(_data);
        // The text is compared exactly, so "0.0" and "False" both read as true.
        return !(text.empty() || text == "0" || text == "false");
    }
    default: return asDouble() != 0.0;
    }
}

std::string Value::asString() const {
    switch (getType()) {
    case Type::STRING: return std::get<std::string>(_data);
    case Type::INTEGER: return std::to_string(std::get<int>(_data));
    case Type::BOOLEAN: return std::get<bool>(_data) ? "true" : "false";
    case Type::FLOAT:
    case Type::DOUBLE: {
        std::ostringstream out;
        // The stream's default precision keeps six significant digits: 1234567.0 becomes
        // "1.23457e+06".
        out << asDouble();
        return out.str();
    }
    default: return {};
    }
}

template <typename T>
const T& Value::containerOf() const {
    // One empty container per T outlives the call, so a reference to it can be returned.
    static const T empty;
    const auto* box = std::get_if<Box<T>>(&_data);
    return box ? *box->item : empty;
}

template <typename T>
T& Value::containerOf() {
    // Whatever was stored is discarded on a type mismatch, so the std::get below always finds its
    // box.
    if (!std::holds_alternative<Box<T>>(_data)) {
        *this = Value(T{});
    }
    return *std::get<Box<T>>(_data).item;
}

const ValueVector& Value::asValueVector() const { return containerOf<ValueVector>(); }
const ValueMap& Value::asValueMap() const { return containerOf<ValueMap>(); }
const ValueMapIntKey& Value::asIntKeyMap() const { return containerOf<ValueMapIntKey>(); }
ValueVector& Value::asValueVector() { return containerOf<ValueVector>(); }
ValueMap& Value::asValueMap() { return containerOf<ValueMap>(); }
ValueMapIntKey& Value::asIntKeyMap() { return containerOf<ValueMapIntKey>(); }

// The variant compares the held type before the content, so Value(1) and Value(1.0) are unequal.
bool Value::operator==(const Value& other) const { return _data == other._data; }

} // namespace engine
