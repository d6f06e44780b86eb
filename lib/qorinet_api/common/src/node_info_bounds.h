#pragma once

// What the node-info text may hold, so that discovery always answers it in one datagram and
// every strict XML parser reads it.
//
// A bound for every text and list in it. A bound counts the bytes a text takes in the document,
// escaped as XML character data ("&amp;" takes five bytes), because that is what the datagram
// carries. With every text and list at its bound and every number at its widest, the text and
// its framing stay below kMaxDatagramPayload; a test builds that text.
//
// Every text is XML 1.0 character data in UTF-8. Texts that somebody gives the node (a client,
// the settings file, the command line) are refused beyond their bound or when they are not such
// data; texts the node reads from its library, panel or interfaces are cut to their bound and
// lose what is not.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qorinet_api {

// The largest UDP payload of an IPv4 datagram: 65,535 less the IP and UDP headers.
inline constexpr size_t kMaxDatagramPayload = 65507;

inline constexpr size_t kMaxNodeNameLength = 255;
// The node's and the client's software versions, the panel's firmware and the library's
// component versions.
inline constexpr size_t kMaxVersionTextLength = 64;
// The node's and its peer's addresses (an IPv6 text takes at most 45), a hardware address.
inline constexpr size_t kMaxAddressTextLength = 64;
inline constexpr size_t kMaxBoardNameLength = 64;
inline constexpr size_t kMaxEnclosureNameLength = 64;
// Board and enclosure serial numbers, and the serial number given on the command line.
inline constexpr size_t kMaxSerialNumberLength = 32;
inline constexpr size_t kMaxBoardFirmwareLength = 32;

// As many boards and enclosures as the hardware-access library numbers.
inline constexpr uint32_t kMaxBoardRecords = 129;
inline constexpr int32_t kMaxEnclosureRecords = 65;

// The bytes the text takes as XML character data.
size_t escapedLength(std::string_view text);
bool fitsBound(std::string_view text, size_t bound);

// A text somebody gives the node is taken when it fits its bound and is XML text
// (xpugi::isXmlText).
bool isTakenText(std::string_view text, size_t bound);
// For a warning about one that is not taken: "takes <n> bytes as XML text, more than the
// <bound> <holder> may take", or what xpugi::xmlTextFault says. Empty for a text that is taken.
std::string takenTextFault(std::string_view text, size_t bound, std::string_view holder);

// The text without the bytes that are not UTF-8 and the characters XML does not allow.
std::string xmlText(std::string_view text);
// The longest beginning of xmlText(text) that fits the bound, cut between two characters.
std::string cutToBound(std::string_view text, size_t bound);

} // namespace qorinet_api
