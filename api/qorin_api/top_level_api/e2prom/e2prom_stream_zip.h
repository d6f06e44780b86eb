#pragma once

#include "uni/api_support/buffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

// The name of the one entry of a stream archive the EEPROM manager writes.
inline constexpr char kE2PromStreamEntryName[] = "E2PromData";
// Bound on the inflated text of one stream, checked before anything is allocated.
inline constexpr uint64_t kMaxE2PromXmlTextSize = 8u << 20;

// The document text of a stream archive holding exactly one entry (any name), followed by a
// NUL byte; null on failure (logged). An entry that cannot be inflated gives an empty text.
std::shared_ptr<uni::ManagedBuffer> unzipE2PromStream(const uni::Buffer& raw);

// A zip archive with the text as its single entry (named "E2PromData" unless given), deflated at the strongest
// level; null for an empty text or a failure (logged).
std::shared_ptr<uni::ManagedBuffer> zipE2PromStream(const uint8_t* text, size_t length,
                                                    const char* entryName = kE2PromStreamEntryName);
// The bytes of the archive zipE2PromStream makes of the text, deflated as it deflates it but
// kept nowhere: no archive, no checksum; null where it would make none. Counted with the
// archives made.
std::optional<uint64_t> zippedE2PromStreamBytes(const uint8_t* text, size_t length,
                                                const char* entryName = kE2PromStreamEntryName);
// The texts zipE2PromStream and zippedE2PromStreamBytes deflated in this process: read before and
// after a step, what the step deflated, the dearest part of making an image. Any thread.
uint64_t zippedE2PromStreams();
