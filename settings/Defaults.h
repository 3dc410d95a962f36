#pragma once
// Defaults of the player settings that other subsystems also need.

// The sample-media server of the five default tracks.
constexpr const char16_t* kSampleMediaOrigin = u"https://media.lumifrost.app";
