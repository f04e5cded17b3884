// The library's fixed message texts, each in one place.
#pragma once

inline constexpr char SFCreateErrorEx[] = "Cannot create file \"%s\". %s";
inline constexpr char SFOpenErrorEx[] = "Cannot open file \"%s\". %s";
inline constexpr char SFWriteErrorEx[] = "Cannot write file \"%s\". %s";
inline constexpr char SWriteError[] = "Stream write error";
