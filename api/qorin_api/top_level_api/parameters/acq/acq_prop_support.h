#pragma once

// Small parts the acquisition handlers share: a letter-case-blind comparison, the text of a
// stored acquisition number, and a growing text buffer for the defaults reset.

#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/units/scalar.h"

#include <array>
#include <cstddef>
#include <string>

// ASCII letter case ignored; false for a null b.
bool StrEqualNoCase(const std::string& a, const char* b);

// The dictionary word of x (truncated to an integer) in the word kind, else x printed with
// "%0.7G": 2147482624.0 gives "PARAM_NOT_USED", 123456789 gives "1.234568E+08".
void formatAcqFloat(std::string& out, int kind, float x);

// A value with its unit: "%.6f" less trailing zeros and point, a blank, the unit's name
// ("0.25 sec"). A unit without a name throws boost::bad_lexical_cast.
std::string scalarText(const Scalar& value);

// The whole text as a float (Boost's lexical_cast: nothing may follow the number, a text
// ending in "e", "E", "+" or "-" is refused); false and value untouched otherwise.
bool wholeTextAsFloat(const std::string& text, float* value);

// The decimal text of n.
std::string makeIntString(int n);

// A text that starts in its inline storage and moves to the heap when it grows, up to 1024
// bytes including the terminating zero; longer texts are cut.
class AcqTextBuffer {
public:
    static constexpr size_t kInlineCapacity = 256;
    static constexpr size_t kMaxCapacity = 1024;

    // capacity: the inline room to start with, at most kInlineCapacity.
    explicit AcqTextBuffer(size_t capacity = kInlineCapacity);
    ~AcqTextBuffer();
    AcqTextBuffer(const AcqTextBuffer&) = delete;
    AcqTextBuffer& operator=(const AcqTextBuffer&) = delete;

    const char* c_str() const { return data_; }
    size_t size() const { return length_; }
    size_t capacity() const { return capacity_; }
    bool onHeap() const { return data_ != inline_.data(); }

private:
    friend void appendFormat(AcqTextBuffer& buffer, const char* format, ...);
    // Doubles the capacity (at most kMaxCapacity); false when it cannot grow.
    bool grow();

    std::array<char, kInlineCapacity> inline_ {};
    char* data_ = inline_.data();
    size_t length_ = 0;
    size_t capacity_ = 0;
};

// printf-style; never fails, cuts what does not fit.
void appendFormat(AcqTextBuffer& buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
