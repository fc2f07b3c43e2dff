#pragma once
// The native plug-ins both hosts register, each under its own name, in the
// order the engine expects them.

#include <array>
#include <string_view>

namespace corvel_host {

inline constexpr std::array<std::string_view, 12> kPluginNames = {
    "local_notifications", "video_thumbnail", "file_selector", "core",
    "secure_storage", "printing", "screen_retriever", "share",
    "pdf_viewer", "url_launcher", "window_manager", "single_instance",
};

} // namespace corvel_host
