#pragma once
// Where users find the program and its support: the one place these addresses are kept.

namespace kestrune::contact {

inline constexpr const wchar_t* kHomePage = L"https://kestrune.example.org/";
inline constexpr const wchar_t* kSupportName = L"Kestrune Support";
inline constexpr const wchar_t* kSupportEmail = L"support@kestrune.example.org";

}  // namespace kestrune::contact
