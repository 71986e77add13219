// FluidSynth, loaded when the first song is opened rather than linked into
// every program: it brings about sixty shared libraries (sound servers,
// GLib, codecs) that no test process and no silent run needs. Only the song
// source of the mixer uses this.
#pragma once
#include <fluidsynth.h>

#include <string>

namespace plat {

#define KEZ_FLUID_FUNCTIONS(X)                                                                              \
    X(new_fluid_settings) X(delete_fluid_settings) X(fluid_settings_setnum) X(fluid_settings_setint)        \
    X(new_fluid_synth) X(delete_fluid_synth) X(fluid_synth_sfload) X(fluid_synth_noteon)                    \
    X(fluid_synth_noteoff) X(fluid_synth_cc) X(fluid_synth_program_change) X(fluid_synth_pitch_bend)        \
    X(fluid_synth_channel_pressure) X(fluid_synth_key_pressure) X(fluid_synth_system_reset)                 \
    X(fluid_synth_write_float) X(fluid_set_log_function)

// The functions the song source calls, each with FluidSynth's own signature.
struct FluidApi {
#define KEZ_FLUID_MEMBER(name) decltype(&::name) name = nullptr;
    KEZ_FLUID_FUNCTIONS(KEZ_FLUID_MEMBER)
#undef KEZ_FLUID_MEMBER
};

// The loaded functions, or null with *error saying what is missing. Loads
// once; later calls return the same answer. FluidSynth's own messages are
// switched off: the caller says in one line why a song does not play.
const FluidApi* LoadFluidSynth(std::string* error);

}  // namespace plat
