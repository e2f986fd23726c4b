// OpenAL Soft is loaded the first time one of its functions is called, not when the program
// starts. It brings its own sound-server libraries (ALSA, sndio and theirs), whose loading and
// symbol binding were about a millisecond of the start of every headless run, which never opens
// a device.
//
// As with SDL (engine/render/sdl_loader.cpp): each function the game calls is defined here under
// OpenAL's own name, with OpenAL's own declaration (the compiler checks that they agree), and
// calls the library's function, looked up once in that library (dlsym on its handle, so never
// these definitions again). Nothing links the OpenAL library, so nothing else exports these
// names. Extension functions come from alcGetProcAddress, the library's own. When the library
// cannot be loaded every call fails as OpenAL reports a failure: no device opens.
#include "engine/audio/openal_loader.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <dlfcn.h>

#include <mutex>

namespace {

constexpr const char* kLibrary = "libopenal.so.1";

struct Library {
  void* handle = nullptr;
  std::string error;
  std::once_flag once;
};

Library& library() {
  static Library lib;
  std::call_once(lib.once, [] {
    lib.handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib.handle) {
      const char* why = dlerror();
      lib.error = std::string("cannot load ") + kLibrary + (why ? std::string(": ") + why : std::string());
    }
  });
  return lib;
}

void* find(const char* name) {
  void* handle = library().handle;
  return handle ? dlsym(handle, name) : nullptr;
}

// The library's own function `name` as a pointer of the declared type, found once.
#define BB_REAL(name)                                                     \
  static const auto real = reinterpret_cast<decltype(&name)>(find(#name)); \
  if (!real)

}  // namespace

namespace bb {

bool load_openal(std::string* why_not) {
  const Library& lib = library();
  if (!lib.handle && why_not) *why_not = lib.error;
  return lib.handle != nullptr;
}

}  // namespace bb

extern "C" {

// --- ALC ----------------------------------------------------------------------------------------

ALCdevice* ALC_APIENTRY alcOpenDevice(const ALCchar* devicename) {
  BB_REAL(alcOpenDevice) return nullptr;
  return real(devicename);
}
ALCboolean ALC_APIENTRY alcCloseDevice(ALCdevice* device) {
  BB_REAL(alcCloseDevice) return ALC_FALSE;
  return real(device);
}
ALCcontext* ALC_APIENTRY alcCreateContext(ALCdevice* device, const ALCint* attrlist) {
  BB_REAL(alcCreateContext) return nullptr;
  return real(device, attrlist);
}
void ALC_APIENTRY alcDestroyContext(ALCcontext* context) {
  BB_REAL(alcDestroyContext) return;
  real(context);
}
ALCboolean ALC_APIENTRY alcMakeContextCurrent(ALCcontext* context) {
  BB_REAL(alcMakeContextCurrent) return ALC_FALSE;
  return real(context);
}
ALCboolean ALC_APIENTRY alcIsExtensionPresent(ALCdevice* device, const ALCchar* extname) {
  BB_REAL(alcIsExtensionPresent) return ALC_FALSE;
  return real(device, extname);
}
void* ALC_APIENTRY alcGetProcAddress(ALCdevice* device, const ALCchar* funcname) {
  BB_REAL(alcGetProcAddress) return nullptr;
  return real(device, funcname);
}

// --- AL -----------------------------------------------------------------------------------------

ALenum AL_APIENTRY alGetError(void) {
  BB_REAL(alGetError) return AL_INVALID_OPERATION;
  return real();
}
void AL_APIENTRY alDistanceModel(ALenum distanceModel) {
  BB_REAL(alDistanceModel) return;
  real(distanceModel);
}
void AL_APIENTRY alListenerf(ALenum param, ALfloat value) {
  BB_REAL(alListenerf) return;
  real(param, value);
}
void AL_APIENTRY alGenSources(ALsizei n, ALuint* sources) {
  BB_REAL(alGenSources) return;
  real(n, sources);
}
void AL_APIENTRY alDeleteSources(ALsizei n, const ALuint* sources) {
  BB_REAL(alDeleteSources) return;
  real(n, sources);
}
void AL_APIENTRY alGenBuffers(ALsizei n, ALuint* buffers) {
  BB_REAL(alGenBuffers) return;
  real(n, buffers);
}
void AL_APIENTRY alDeleteBuffers(ALsizei n, const ALuint* buffers) {
  BB_REAL(alDeleteBuffers) return;
  real(n, buffers);
}
void AL_APIENTRY alBufferData(ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei freq) {
  BB_REAL(alBufferData) return;
  real(buffer, format, data, size, freq);
}
void AL_APIENTRY alSourcei(ALuint source, ALenum param, ALint value) {
  BB_REAL(alSourcei) return;
  real(source, param, value);
}
void AL_APIENTRY alSourcef(ALuint source, ALenum param, ALfloat value) {
  BB_REAL(alSourcef) return;
  real(source, param, value);
}
void AL_APIENTRY alGetSourcei(ALuint source, ALenum param, ALint* value) {
  BB_REAL(alGetSourcei) return;
  real(source, param, value);
}
void AL_APIENTRY alGetSourcef(ALuint source, ALenum param, ALfloat* value) {
  BB_REAL(alGetSourcef) return;
  real(source, param, value);
}
void AL_APIENTRY alSourcePlay(ALuint source) {
  BB_REAL(alSourcePlay) return;
  real(source);
}
void AL_APIENTRY alSourcePause(ALuint source) {
  BB_REAL(alSourcePause) return;
  real(source);
}
void AL_APIENTRY alSourceStop(ALuint source) {
  BB_REAL(alSourceStop) return;
  real(source);
}
void AL_APIENTRY alSourceRewind(ALuint source) {
  BB_REAL(alSourceRewind) return;
  real(source);
}
void AL_APIENTRY alSourceQueueBuffers(ALuint source, ALsizei nb, const ALuint* buffers) {
  BB_REAL(alSourceQueueBuffers) return;
  real(source, nb, buffers);
}
void AL_APIENTRY alSourceUnqueueBuffers(ALuint source, ALsizei nb, ALuint* buffers) {
  BB_REAL(alSourceUnqueueBuffers) return;
  real(source, nb, buffers);
}

}  // extern "C"
