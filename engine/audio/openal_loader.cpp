// OpenAL Soft is loaded the first time a device is opened, not when the program starts. It brings
// its own sound-server libraries (ALSA, sndio and theirs), whose loading and symbol binding were
// about a millisecond of the start of every headless run, which never opens a device.
//
// Each OpenAL function the game calls is defined here (engine/core/lazy_library.h); extension
// functions come from alcGetProcAddress, the library's own. When the library cannot be loaded
// every call fails as OpenAL reports a failure: no device opens.
#include "engine/audio/openal_loader.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/core/lazy_library.h"

namespace {
constinit bb::LazyLibrary g_openal("libopenal.so.1");
}  // namespace

namespace bb {

bool load_openal(std::string* why_not) {
  if (g_openal.handle()) return true;
  if (why_not) *why_not = g_openal.error();
  return false;
}

}  // namespace bb

#define AL(ret, name, params, args, fallback) BB_LAZY_FORWARD(g_openal, ret, name, params, args, fallback)

extern "C" {

// ALC
AL(ALCdevice*, alcOpenDevice, (const ALCchar* devicename), (devicename), nullptr)
AL(ALCboolean, alcCloseDevice, (ALCdevice* device), (device), ALC_FALSE)
AL(ALCcontext*, alcCreateContext, (ALCdevice* device, const ALCint* attrlist), (device, attrlist), nullptr)
AL(void, alcDestroyContext, (ALCcontext* context), (context), )
AL(ALCboolean, alcMakeContextCurrent, (ALCcontext* context), (context), ALC_FALSE)
AL(ALCboolean, alcIsExtensionPresent, (ALCdevice* device, const ALCchar* extname), (device, extname), ALC_FALSE)
AL(void*, alcGetProcAddress, (ALCdevice* device, const ALCchar* funcname), (device, funcname), nullptr)

// AL
AL(ALenum, alGetError, (), (), AL_INVALID_OPERATION)
AL(void, alDistanceModel, (ALenum distanceModel), (distanceModel), )
AL(void, alListenerf, (ALenum param, ALfloat value), (param, value), )
AL(void, alGenSources, (ALsizei n, ALuint* sources), (n, sources), )
AL(void, alDeleteSources, (ALsizei n, const ALuint* sources), (n, sources), )
AL(void, alGenBuffers, (ALsizei n, ALuint* buffers), (n, buffers), )
AL(void, alDeleteBuffers, (ALsizei n, const ALuint* buffers), (n, buffers), )
AL(void, alBufferData, (ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei freq),
   (buffer, format, data, size, freq), )
AL(void, alSourcei, (ALuint source, ALenum param, ALint value), (source, param, value), )
AL(void, alSourcef, (ALuint source, ALenum param, ALfloat value), (source, param, value), )
AL(void, alGetSourcei, (ALuint source, ALenum param, ALint* value), (source, param, value), )
AL(void, alGetSourcef, (ALuint source, ALenum param, ALfloat* value), (source, param, value), )
AL(void, alSourcePlay, (ALuint source), (source), )
AL(void, alSourcePause, (ALuint source), (source), )
AL(void, alSourceStop, (ALuint source), (source), )
AL(void, alSourceRewind, (ALuint source), (source), )
AL(void, alSourceQueueBuffers, (ALuint source, ALsizei nb, const ALuint* buffers), (source, nb, buffers), )
AL(void, alSourceUnqueueBuffers, (ALuint source, ALsizei nb, ALuint* buffers), (source, nb, buffers), )

}  // extern "C"
