// Fixed-width fields of the record files: space-filled texts and signed
// 16-bit little-endian integers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace formats {

// Rounds a number to the nearest integer (halves away from zero) and clamps
// it into -32768..32767: a value out of range is stored as the nearest end,
// never wrapped into a different valid value.
std::int16_t ToInt16(double value);

// Little-endian 16-bit integer at an offset of a record. Bytes missing from
// a short record read as zero; Put extends a short record with zeros.
std::int16_t GetInt16(std::string_view record, std::size_t offset);
void PutInt16(std::string& record, std::size_t offset, std::int16_t value);

// Text field: the value cut to the width or filled with spaces to it.
// GetText gives the field's full width (missing bytes as zeros).
std::string PadText(std::string_view value, std::size_t width);
std::string GetText(std::string_view record, std::size_t offset, std::size_t width);
void PutText(std::string& record, std::size_t offset, std::size_t width, std::string_view value);
// A text field's value without the spaces that fill it.
std::string Unpadded(std::string_view field);

// A record read beyond the end of its file reads as zero bytes: takes the
// bytes there are (at most `length`) and fills the rest with zeros.
std::string ZeroFilled(std::string_view bytes, std::size_t length);

// One field of a record layout: where it lies and the member of the record
// type that holds it, a space-filled text or a 16-bit integer.
template <typename Record>
struct RecordField {
  std::size_t offset;
  std::size_t width;
  std::string Record::*text = nullptr;
  std::int16_t Record::*number = nullptr;
};

template <typename Record>
constexpr RecordField<Record> TextField(std::size_t offset, std::size_t width,
                                        std::string Record::*member) {
  return {offset, width, member, nullptr};
}

template <typename Record>
constexpr RecordField<Record> Int16Field(std::size_t offset, std::int16_t Record::*member) {
  return {offset, 2, nullptr, member};
}

// Whether the fields follow each other without gap or overlap and fill the
// record exactly: checked at compile time for every layout.
template <typename Record>
constexpr bool FillsRecord(std::span<const RecordField<Record>> layout, std::size_t length) {
  std::size_t end = 0;
  for (const RecordField<Record>& field : layout) {
    if (field.offset != end || (field.text == nullptr) == (field.number == nullptr)) return false;
    end += field.width;
  }
  return end == length;
}

// A record of `length` bytes by its layout: texts at their full width, a
// short input (a record beyond the end of its file) read as zero bytes.
template <typename Record>
Record DecodeRecord(std::string_view bytes, std::size_t length,
                    std::span<const RecordField<Record>> layout) {
  // A whole record is read where it lies; a short one is filled out first.
  const std::string filled = bytes.size() < length ? ZeroFilled(bytes, length) : std::string();
  const std::string_view record = bytes.size() < length ? std::string_view(filled) : bytes.substr(0, length);
  Record value{};
  for (const RecordField<Record>& field : layout) {
    if (field.text) value.*field.text = GetText(record, field.offset, field.width);
    if (field.number) value.*field.number = GetInt16(record, field.offset);
  }
  return value;
}

template <typename Record>
std::string EncodeRecord(const Record& value, std::size_t length,
                         std::span<const RecordField<Record>> layout) {
  std::string record(length, '\0');
  for (const RecordField<Record>& field : layout) {
    if (field.text) PutText(record, field.offset, field.width, value.*field.text);
    if (field.number) PutInt16(record, field.offset, value.*field.number);
  }
  return record;
}

}  // namespace formats
