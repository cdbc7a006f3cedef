#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;
using ValueMapIntKey = std::unordered_map<int, Value>;

// A plist-like dynamic value. The as...() readers convert between the scalar kinds the way plist
// data is usually read ("1" as an integer is 1, a real read as an integer is truncated toward zero);
// a container read as a scalar answers the scalar's zero.
class Value {
public:
    enum class Type { NONE, INTEGER, FLOAT, DOUBLE, BOOLEAN, STRING, VECTOR, MAP, INT_KEY_MAP };

    Value();
    Value(int v);
    Value(float v);
    Value(double v);
    Value(bool v);
    Value(const char* v);
    Value(std::string v);
    Value(ValueVector v);
    Value(ValueMap v);
    Value(ValueMapIntKey v);
    Value(const Value& other) = default;
    Value(Value&& other) noexcept = default;
    Value& operator=(const Value& other) = default;
    Value& operator=(Value&& other) noexcept = default;
    ~Value() = default;

    Type getType() const { return static_cast<Type>(_data.index()); }
    bool isNull() const { return getType() == Type::NONE; }

    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

    // Containers: read as const, a value of another type answers an empty container; the mutable
    // forms turn such a value into an empty container of the asked type first.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    const ValueMapIntKey& asIntKeyMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();
    ValueMapIntKey& asIntKeyMap();

    bool operator==(const Value& other) const;

    static const Value Null;

private:
    // Containers are held by pointer so Value can hold vectors and maps of itself.
    template <typename T>
    struct Box {
        std::unique_ptr<T> item;
        Box(T value) : item(std::make_unique<T>(std::move(value))) {}
        Box(const Box& other) : item(std::make_unique<T>(*other.item)) {}
        Box(Box&&) noexcept = default;
        Box& operator=(const Box& other) { item = std::make_unique<T>(*other.item); return *this; }
        Box& operator=(Box&&) noexcept = default;
        bool operator==(const Box& other) const { return *item == *other.item; }
    };
    template <typename T>
    T& containerOf();
    template <typename T>
    const T& containerOf() const;

    // The alternatives stand in the order of Type.
    std::variant<std::monostate, int, float, double, bool, std::string, Box<ValueVector>, Box<ValueMap>,
                 Box<ValueMapIntKey>>
        _data;
};

} // namespace engine
