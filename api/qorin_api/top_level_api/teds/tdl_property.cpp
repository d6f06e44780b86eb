/*
 * Moves template fields between image bits, XML text and the instance values in a PropertyList.
 * The setters fix a field's type and constant, and the link methods attach units and enumerations;
 * decode, encode and fromXml then work on the const object. decode and encode must agree on which
 * fields take bits and how many, since one mismatch shifts every field after it. Scaled numbers
 * pass through indexOf and valueOfIndex, which undo each other up to rounding.
 */
#include "qorin_api/top_level_api/teds/tdl_property.h"

#include "qorin_api/top_level_api/teds/teds_text_packing.h"
#include "uni/api_support/conversion.h"
#include "uni/api_support/text_utils.h"
#include "uni/utf8.h"
#include "xml_wrapper/xpugi.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace teds::tdl::nodes {

namespace {

using InstanceProperty = TEDSTemplateInstance::Property;

// Indexed by attributes 1 to 6. kAttributeText (7) lies past the end, which makes displayName use
// the free text.
constexpr const char* kAttributeWords[] = {"", "DEFAULT", "INITIALIZE", "CTRLFUNCTIONMASK", "READWRITE", "FUNCTIONTYPE",
                                           "FUNCTION"};
constexpr const char* kTypeNames[] = {"",        "Date",    "UnInt",    "BitDigit", "BitBin",
                                      "Enum",    "Chr5",    "ASCII",    "Unicode",  "String5",
                                      "String7", "String16", "ConRelRes", "ConRes",  "Single"};

// Relies on the text types being numbered 6 to 11 without a gap.
bool isTextType(uint32_t type)
{
    return type >= kTypeChr5 && type <= kTypeString16;
}

// Field widths above 64 bits hold their value in the low bits.
uint64_t allOnes(uint32_t size)
{
    // Shifting a 64-bit value by 64 or more is undefined, hence the branch. Size 8 gives 255, size
    // 0 gives 0.
    return size >= 64 ? std::numeric_limits<uint64_t>::max() : (uint64_t {1} << size) - 1;
}

float singleOf(uint64_t pattern)
{
    return std::bit_cast<float>(static_cast<uint32_t>(pattern));
}

// The leading decimal number of a text constant; 0 when it starts with none.
uint64_t leadingDecimal(const std::string& text)
{
    uint64_t value = 0;
    // On failure from_chars leaves value alone, so an overflow, a leading blank or a minus sign
    // gives 0; "12ab" gives 12.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

int32_t decimalOrZero(const std::string& text)
{
    int32_t value = 0;
    uni::parseInt32(text, value, 0);
    return value;
}

} // namespace

std::string propertyTextOf(const pugi::xml_node& xml, const std::string& name)
{
    for (const pugi::xml_node templ : xml.children("Template")) {
        for (const pugi::xml_node property : templ.children("Property")) {
            // The first match in document order wins.
            if (name == property.attribute("Name").value())
                return xpugi::getNodeTextRaw(property);
        }
    }
    return {};
}

// NaN in second_ means no scaling is set: until the overload with two parameters runs, indexOf
// finds no index for the scaled types.
Property::Property(std::string name, PropertyAttribute attribute, std::string attributeText, std::string description,
                   AccessLevel access, uint32_t size)
    : name_(std::move(name)), attribute_(attribute), attributeText_(std::move(attributeText)),
      description_(std::move(description)), access_(access), size_(size),
      second_(std::numeric_limits<double>::quiet_NaN())
{
}

// All overloads store the type, but the constant only when hasConstant is true. Otherwise
// constant_ keeps what it held, at first std::monostate, which tells decode to read bits for a
// field that is no text.
void Property::setConstant(uint32_t dataType, bool hasConstant, std::string constant)
{
    dataType_ = dataType;
    if (hasConstant)
        constant_ = std::move(constant);
}

void Property::setConstant(uint32_t dataType, bool hasConstant, int32_t constant)
{
    dataType_ = dataType;
    if (hasConstant)
        constant_ = constant;
}

void Property::setConstant(uint32_t dataType, bool hasConstant, double first, double second, double constant)
{
    dataType_ = dataType;
    first_ = first;
    second_ = second;
    if (hasConstant)
        constant_ = constant;
}

std::string Property::displayName() const
{
    if (attribute_ == 0)
        return name_;
    const std::string word = attribute_ < std::size(kAttributeWords) ? kAttributeWords[attribute_] : attributeText_;
    return name_ + "[" + word + "]";
}

std::string Property::typeName() const
{
    return dataType_ < std::size(kTypeNames) ? kTypeNames[dataType_] : "";
}

// Only whole characters count: a 38-bit Chr5 field holds 38 / 5 = 7. For Chr5 and ASCII, one byte
// of the string is one character.
std::string Property::fitText(const std::string& text) const
{
    std::size_t count = 0;
    switch (dataType_) {
    case kTypeChr5:
        count = size_ / 5;
        break;
    case kTypeAscii:
        count = size_ / 7;
        break;
    case kTypeUnicode: {
        // Counted in UTF-16 code units, cut between characters.
        const std::size_t units = size_ / 16;
        std::size_t used = 0;
        std::size_t at = 0;
        while (at < text.size()) {
            char32_t point = 0;
            // The minimum of 1 keeps the loop moving when the decoder reports no length.
            const std::size_t length = std::max<std::size_t>(uni::decodeUtf8Char(text, at, point), 1);
            const std::size_t needed = point >= 0x10000 ? 2 : 1;
            // A character of two units is not split: 48 bits are 3 units, so "ab" and an emoji
            // stop after 2 units and get one blank.
            if (used + needed > units)
                break;
            used += needed;
            at += length;
        }
        return text.substr(0, at) + std::string(units - used, ' ');
    }
    default:
        return text;
    }
    if (text.size() >= count)
        return text.substr(0, count);
    return text + std::string(count - text.size(), ' ');
}

uint64_t Property::maxIndex() const
{
    return allOnes(size_);
}

double Property::valueOfIndex(uint64_t index) const
{
    // ConRelRes grows by a fixed ratio: start 1 and tolerance 0.005 put index 2 at 1.01 squared,
    // 1.0201. ConRes is linear: start 10 and step 0.5 put index 4 at 12.
    if (dataType_ == kTypeConRelRes)
        return first_ * std::pow(1.0 + 2.0 * second_, static_cast<double>(index));
    return static_cast<double>(index) * second_ + first_;
}

std::optional<uint64_t> Property::indexOf(double value) const
{
    // Solves valueOfIndex for the index. With start 10 and step 0.5, the ConRes value 12.2 gives
    // 4.4, which rounds to 4 and reads back as 12.
    const double index = dataType_ == kTypeConRelRes ? std::log(value / first_) / std::log(1.0 + 2.0 * second_)
                                                     : (value - first_) / second_;
    // NaN comes from the logarithm of a negative ratio or from unset parameters. The clamp would
    // let it through to an undefined integer cast, while infinities are clamped to an end of the
    // range.
    if (std::isnan(index))
        return std::nullopt;
    const double highest = static_cast<double>(maxIndex());
    const double rounded = std::round(std::clamp(index, 0.0, highest));
    // The highest index of a 64-bit field is not exactly a double.
    return rounded >= highest ? maxIndex() : static_cast<uint64_t>(rounded);
}

// Scaled types go to the index and back; Single drops the digits a float cannot hold. A value
// without an index gives NaN.
double Property::quantize(double value) const
{
    switch (dataType_) {
    case kTypeConRelRes:
    case kTypeConRes: {
        const std::optional<uint64_t> index = indexOf(value);
        return index ? valueOfIndex(*index) : std::numeric_limits<double>::quiet_NaN();
    }
    case kTypeSingle:
        return static_cast<float>(value);
    default:
        return value;
    }
}

double Property::minValue() const
{
    if (dataType_ == kTypeConRelRes || dataType_ == kTypeConRes)
        return first_;
    // The min() of numeric_limits<float> is the smallest positive normal float, so the lower end
    // is the negated maximum.
    if (dataType_ == kTypeSingle)
        return -static_cast<double>(std::numeric_limits<float>::max());
    return std::numeric_limits<double>::quiet_NaN();
}

double Property::maxValue() const
{
    if (dataType_ == kTypeConRelRes || dataType_ == kTypeConRes)
        return valueOfIndex(maxIndex());
    if (dataType_ == kTypeSingle)
        return static_cast<double>(std::numeric_limits<float>::max());
    return std::numeric_limits<double>::quiet_NaN();
}

// Only names the unit: with a non-empty name getUnitDescriptor returns false until linkUnit is
// called. The old link has to go, or it would answer for the new name.
void Property::setUnitReference(std::string label, std::string unitName)
{
    linkedUnit_ = nullptr;
    ownUnit_.reset();
    uni::ensureUtf8(label);
    uni::ensureUtf8(unitName);
    unitLabel_ = std::move(label);
    unitName_ = std::move(unitName);
}

// Clearing unitName_ brings the inline unit into effect, because getUnitDescriptor looks at the
// name first.
void Property::setInlineUnit(std::string label, const UnitNumbers& numbers)
{
    unitName_.clear();
    linkedUnit_ = nullptr;
    unitLabel_ = std::move(label);
    ownUnit_ = makeUnitDescriptor(numbers);
}

void Property::clearUnit()
{
    unitName_.clear();
    linkedUnit_ = nullptr;
    ownUnit_.reset();
}

bool Property::getUnitDescriptor(UnitDescriptor& out) const
{
    if (!unitName_.empty()) {
        if (linkedUnit_ == nullptr)
            return false;
        out = linkedUnit_->descriptor();
        return true;
    }
    if (ownUnit_) {
        out = *ownUnit_;
        return true;
    }
    out = {"Invalid", 7, {}, 0.0, 0.0};
    return true;
}

void Property::print(std::ostream& out, const std::string& prefix) const
{
    out << prefix << "Property '" << displayName() << "'; type=" << dataType_ << "; sz=" << size_ << " //"
        << description_ << std::endl;
}

// allBitsMeanNone is true for values from a field or the XML and false for constants: 255 in an
// 8-bit UnInt field means no value, but a constant 255 stays 255.
void Property::appendNumeric(PropertyList& list, uint64_t value, bool allBitsMeanNone) const
{
    // Compared at full width, before the casts below cut the value to 32 bits. At width 0 the mask
    // is 0, so the value 0 counts as none.
    const bool none = allBitsMeanNone && value == allOnes(size_);
    switch (dataType_) {
    case kTypeDate:
    case kTypeUnInt:
    case kTypeConRelRes:
    case kTypeConRes:
        if (none)
            list.push_back(InstanceProperty::none(name_, this));
        else if (dataType_ == kTypeDate)
            list.push_back(InstanceProperty::date(name_, static_cast<uint32_t>(value), this));
        else if (dataType_ == kTypeUnInt)
            list.push_back(InstanceProperty::unsignedInt(name_, static_cast<uint32_t>(value), this));
        else
            list.push_back(InstanceProperty::real(name_, this, valueOfIndex(value)));
        break;
    case kTypeSingle:
        list.push_back(InstanceProperty::real(name_, this, singleOf(value)));
        break;
    default:
        break; // the bits of other types carry nothing
    }
}

// Chr5, ASCII and Unicode derive the character count from size_; the String types first read a
// count that is size_ bits wide.
bool Property::decodeText(BitStream& stream, PropertyList& list) const
{
    uint64_t count = 0;
    unsigned bitsPerCharacter = 0;
    switch (dataType_) {
    case kTypeChr5:
        bitsPerCharacter = 5;
        count = size_ / 5;
        break;
    case kTypeAscii:
        bitsPerCharacter = 7;
        count = size_ / 7;
        break;
    case kTypeUnicode:
        bitsPerCharacter = 16;
        count = size_ / 16;
        break;
    case kTypeString5:
        bitsPerCharacter = 5;
        count = stream.readBits(size_);
        break;
    case kTypeString7:
        bitsPerCharacter = 7;
        count = stream.readBits(size_);
        break;
    default: // String16
        bitsPerCharacter = 16;
        count = stream.readBits(size_);
        break;
    }
    // A text ends where the image ends, whatever length it claims.
    count = std::min(count, (stream.bitsLeft() + bitsPerCharacter - 1) / bitsPerCharacter);
    // The limit was rounded up, so a last partial character counts: 33 bits left at 7 bits each
    // allow 39 / 7 = 5 characters.
    std::string text;
    if (bitsPerCharacter == 5)
        readChr5Text(stream, count, text);
    else if (bitsPerCharacter == 7)
        readAsciiText(stream, count, text);
    else
        readUtf16Text(stream, count, text);
    list.push_back(InstanceProperty::text(name_, std::move(text), this));
    return true;
}

bool Property::decode(BitStream& stream, PropertyList& list) const
{
    if (attribute_ != 0)
        return true;
    // Texts come before the test for a constant, so a text field takes bits even when constant_ is
    // set. The first test in encode makes the same distinction.
    if (isTextType(dataType_))
        return decodeText(stream, list);
    if (std::holds_alternative<std::monostate>(constant_)) {
        appendNumeric(list, stream.readBits(size_), true);
        return true;
    }
    uint64_t value = 0;
    // Brings the constant to the form of a field value. An int32_t keeps its bits, so -1 becomes
    // 4294967295; a double becomes its float's pattern, 1.0 being 0x3F800000, which singleOf turns
    // back.
    if (const auto* text = std::get_if<std::string>(&constant_))
        value = leadingDecimal(*text);
    else if (const auto* integer = std::get_if<int32_t>(&constant_))
        value = static_cast<uint32_t>(*integer);
    else
        value = std::bit_cast<uint32_t>(static_cast<float>(std::get<double>(constant_)));
    appendNumeric(list, value, false);
    return true;
}

// Writes exactly size_ / 16 units, the number decodeText reads, whatever the text's length.
bool Property::encodeUnicode(BitStream& stream, const std::string& text) const
{
    std::u16string units = utf8ToUtf16(text);
    const std::size_t count = size_ / 16;
    if (units.size() > count) {
        units.resize(count);
        // Half a surrogate pair would decode as U+FFFD.
        if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF)
            units.back() = u' ';
    }
    units.resize(count, u' ');
    for (const char16_t unit : units)
        stream.writeBits(16, unit);
    return true;
}

bool Property::encode(BitStream& stream, const InstanceProperty& property) const
{
    // What decoding reads no bits for writes none, so that the fields after it stay in place.
    if (size_ == 0 || attribute_ != 0 || (!isTextType(dataType_) && !std::holds_alternative<std::monostate>(constant_)))
        return true;
    // Each type accepts one alternative of the value; for another the result is false and no bit
    // is written.
    const TEDSTemplateInstance::Value& value = property.value();
    switch (dataType_) {
    case kTypeDate:
    case kTypeUnInt:
        if (const auto* number = boost::get<uint32_t>(&value))
            stream.writeBits(size_, *number);
        else
            return false;
        return true;
    case kTypeChr5:
    case kTypeAscii:
    case kTypeUnicode:
    case kTypeString5:
    case kTypeString7:
    case kTypeString16: {
        const auto* text = boost::get<std::string>(&value);
        if (text == nullptr)
            return false;
        if (dataType_ == kTypeUnicode)
            return encodeUnicode(stream, *text);
        // The byte count of the UTF-8 string is not the count of 16-bit units that decodeText
        // expects, so writeUtf16Text gets the width of the count instead.
        if (dataType_ == kTypeString16)
            return writeUtf16Text(stream, size_, *text);
        // The count goes first, at the width decodeText reads it with. Chr5 and ASCII have none,
        // and their writers see only the text, so the caller brings it to the field's length with
        // fitText.
        if (dataType_ == kTypeString5 || dataType_ == kTypeString7)
            stream.writeBits(size_, text->size());
        if (dataType_ == kTypeChr5 || dataType_ == kTypeString5)
            return writeChr5Text(stream, *text);
        return writeAsciiText(stream, *text);
    }
    case kTypeConRelRes:
    case kTypeConRes:
    case kTypeSingle: {
        const auto* number = boost::get<double>(&value);
        if (number == nullptr)
            return false;
        if (dataType_ == kTypeSingle) {
            stream.writeBits(size_, std::bit_cast<uint32_t>(static_cast<float>(*number)));
            return true;
        }
        const std::optional<uint64_t> index = indexOf(*number);
        if (!index)
            return false;
        stream.writeBits(size_, *index);
        return true;
    }
    default:
        return false; // no value to write: none, BitDigit, BitBin, Enum, unknown codes
    }
}

bool Property::fromXml(PropertyList& list, const pugi::xml_node& xml) const
{
    if (attribute_ != 0)
        return true;
    const std::string text = propertyTextOf(xml, name_);
    if (isTextType(dataType_)) {
        list.push_back(InstanceProperty::text(name_, text, this));
        return true;
    }
    if (dataType_ == kTypeSingle) {
        if (size_ == 0) {
            list.push_back(InstanceProperty::none(name_, this));
            return true;
        }
        float number = 0.0F;
        // The number must use up the whole text: "1.5" is taken, while "1.5 V" or an empty text
        // falls back to the constant, or to 0 without one.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
            const auto* constant = std::get_if<double>(&constant_);
            number = constant != nullptr ? static_cast<float>(*constant) : 0.0F;
        }
        list.push_back(InstanceProperty::real(name_, this, number));
        return true;
    }
    // For the scaled types this is the field index, not the physical value: "4" with start 10 and
    // step 0.5 gives 12.
    int32_t value = decimalOrZero(text);
    const bool constant = !std::holds_alternative<std::monostate>(constant_);
    if (constant) {
        const auto* integer = std::get_if<int32_t>(&constant_);
        value = integer != nullptr ? *integer : 0;
    }
    // Without a constant, all bits set mean none as in decode: 65535 for a 16-bit UnInt field adds
    // no number.
    appendNumeric(list, static_cast<uint32_t>(value), !constant);
    return true;
}

void Property::collectNames(const std::string& prefix, bool usePrefix, std::vector<std::string>& names) const
{
    names.push_back(usePrefix ? prefix + name_ : name_);
}

// decode prefers this over a text constant, whatever the order of the calls. The separate flag
// lets 0 be a fixed code.
void EnumProperty::setNumericConstant(uint32_t value)
{
    hasNumericConstant_ = true;
    numericConstant_ = value;
}

// An empty text is stored, but decode and encode treat it as no constant.
void EnumProperty::setTextConstant(std::string text)
{
    hasTextConstant_ = true;
    textConstant_ = std::move(text);
}

// The enumeration is not owned and has to outlive its use here.
std::string EnumProperty::textOf(uint64_t code) const
{
    return enumeration_ != nullptr ? enumeration_->entryText(code) : std::string();
}

void EnumProperty::print(std::ostream& out, const std::string& prefix) const
{
    out << prefix << "Property '" << name_ << "'; type=Enum; sz=" << size_ << " //" << description_ << std::endl;
}

bool EnumProperty::decode(BitStream& stream, PropertyList& list) const
{
    // A constant leaves the stream where it is. A text constant gets its code from the
    // enumeration, or 0 without a link, and is reported as given.
    uint32_t code = 0;
    std::string text;
    if (hasNumericConstant_) {
        code = numericConstant_;
        text = textOf(code);
    } else if (hasTextConstant_ && !textConstant_.empty()) {
        text = textConstant_;
        code = enumeration_ != nullptr ? static_cast<uint32_t>(enumeration_->indexOfText(text)) : 0;
    } else {
        code = static_cast<uint32_t>(stream.readBits(size_));
        text = textOf(code);
    }
    list.push_back(InstanceProperty::enumerated(name_, code, std::move(text), this));
    return true;
}

bool EnumProperty::encode(BitStream& stream, const InstanceProperty& property) const
{
    // A code the template fixes is not in the image.
    if (size_ == 0 || hasNumericConstant_ || (hasTextConstant_ && !textConstant_.empty()))
        return true;
    // Only the code reaches the image; the text in the EnumValue is ignored.
    const auto* value = boost::get<EnumValue>(&property.value());
    if (value == nullptr)
        return false;
    stream.writeBits(size_, value->code);
    return true;
}

bool EnumProperty::fromXml(PropertyList& list, const pugi::xml_node& xml) const
{
    // The XML holds the numeric code, and the text is looked up from the linked enumeration.
    const auto code = static_cast<uint32_t>(decimalOrZero(propertyTextOf(xml, name_)));
    list.push_back(InstanceProperty::enumerated(name_, code, textOf(code), this));
    return true;
}

} // namespace teds::tdl::nodes
