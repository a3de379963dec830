#pragma once

// Who made the plug-in and which build it is, as the header's brand button, the About window and
// the System Information text show it.
namespace quill
{
inline constexpr const char* productName = "QUILLSTREAM";
inline constexpr const char* makerName = "Marrowby Audio";
inline constexpr const char* productVersion = "1.0.0";

// The source revision the build was made from (git's short hash), "unknown" outside a git
// checkout; taken at every build.
extern const char* const buildIdentifier;
// When this revision was first built, in UTC ("2025-01-31 17:04:09 UTC"), or SOURCE_DATE_EPOCH
// for a reproducible build.
extern const char* const buildTime;

// The maker's web site (the vendor address the plug-in reports to hosts) and the product's page
// on it, which "Check for Updates..." opens.
extern const char* const websiteAddress;
extern const char* const productPageAddress;
// No manual is published yet: the menu leaves "User Manual" out while this is empty.
inline constexpr const char* userManualAddress = "";
} // namespace quill
