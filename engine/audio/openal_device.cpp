#include "engine/audio/openal_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_params.h"
#include "engine/audio/openal_loader.h"
#include "engine/audio/openal_stream.h"
#include "engine/core/log.h"

namespace bb {

using audio_detail::one_shot_gain;
using audio_detail::played_gain;
using audio_detail::played_pitch;
using audio_detail::ALStream;

namespace {

// OpenAL sends every call to the process's current context; with more than one device alive
// (tests do that), each call first makes sure its own context is the current one.
ALCcontext* g_current = nullptr;

void make_current(ALCcontext* ctx) {
  if (g_current != ctx) {
    alcMakeContextCurrent(ctx);
    g_current = ctx;
  }
}

// What the context is asked to make room for. The game plays at most its one-shot pool, a
// song and a few looping sounds at once; running out still only silences the source or sound
// that did not get a voice. No effects are used, so no voice carries an effect send (each send
// costs every voice its filter state: about 0.4 MB over OpenAL Soft's 256 voices).
constexpr ALCint kMonoSources = kMaxOneShotVoices + 8;
constexpr ALCint kStereoSources = 8;
constexpr ALCint kContextAttributes[] = {ALC_MONO_SOURCES, kMonoSources, ALC_STEREO_SOURCES, kStereoSources,
                                         ALC_MAX_AUXILIARY_SENDS, 0};

// The attributes above followed by `more` (pairs), ended by 0.
std::vector<ALCint> context_attributes(std::initializer_list<ALCint> more = {}) {
  std::vector<ALCint> attrs(std::begin(kContextAttributes), std::end(kContextAttributes));
  attrs.insert(attrs.end(), more);
  attrs.push_back(0);
  return attrs;
}

ALint source_state(ALuint al) {
  ALint state = AL_STOPPED;
  if (al != 0) alGetSourcei(al, AL_SOURCE_STATE, &state);
  return state;
}

}  // namespace

struct OpenALDevice::Impl {
  struct Buffer {
    ClipPtr clip;
    ALuint id = 0;  // 0: the clip could not be uploaded (reported once)
  };
  struct Source {
    ClipPtr clip;
    bool loop = false;
    float pitch = 1.0f;
    float volume = 1.0f;
    ALuint al = 0;        // 0: OpenAL had no source left; this one stays silent
    bool playing = false; // the clip was started and has not been seen to end
    bool frozen = false;  // at pitch 0 or held: paused (or rewound) until it may go on
    bool held = false;
    // Long clips play through a queue of buffers refilled in update(); made at the first and
    // kept for the source's life. `streaming`: the clip playing now is streamed.
    std::unique_ptr<ALStream> stream;
    bool streaming = false;
    float played() const { return held ? 0.0f : pitch; }  // the pitch the clip plays at
  };
  struct Voice {
    ALuint al = 0;
    SourceId owner = kNoSource;  // kNoSource: free
    ClipPtr clip;
    float scale = 1.0f;
    float pitch = 1.0f;   // the owner's pitch and volume when it started: it keeps them
    float volume = 1.0f;
    uint64_t serial = 0;  // start order, to find the oldest
    bool frozen = false;
  };

  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::map<SourceId, Source> sources;
  std::vector<Voice> voices;
  std::unordered_map<const AudioClip*, Buffer> buffers;
  SourceId next_id = 1;
  uint64_t next_serial = 1;
  bool muted = false;
  float music_mix = 1.0f, effects_mix = 1.0f;
  float gain = 1;
  bool told_no_source = false;
  bool told_no_voice = false;

  void current() const { make_current(context); }

  // The state of a device just opened, its context made current and set up.
  static std::unique_ptr<Impl> made(ALCdevice* device, ALCcontext* context) {
    make_current(context);
    alDistanceModel(AL_NONE);  // no 3D attenuation: sources play at their own gain
    alListenerf(AL_GAIN, 1.0f);
    auto impl = std::make_unique<Impl>();
    impl->device = device;
    impl->context = context;
    return impl;
  }

  Source* find(SourceId id) {
    auto it = sources.find(id);
    return it == sources.end() ? nullptr : &it->second;
  }
  const Source* find(SourceId id) const {
    auto it = sources.find(id);
    return it == sources.end() ? nullptr : &it->second;
  }

  // The OpenAL buffer holding `clip`, uploading it on first use; 0 when it cannot be played.
  ALuint buffer_for(const ClipPtr& clip) {
    auto it = buffers.find(clip.get());
    if (it != buffers.end()) return it->second.id;
    Buffer b{clip, 0};
    const size_t bytes = clip->frames() * static_cast<size_t>(clip->channels) * sizeof(int16_t);
    if (!clip->valid() || (!clip->has_samples() && !clip->streamed())) {
      debug_log("audio: clip '" + clip->name + "' cannot be played (" + std::to_string(clip->channels) +
                " channels, " + std::to_string(clip->sample_rate) + " Hz, " +
                std::to_string(clip->frames()) + " frames)");
    } else if (bytes > static_cast<size_t>(INT_MAX)) {
      debug_log("audio: clip '" + clip->name + "' is too long to play");
    } else {
      alGetError();
      alGenBuffers(1, &b.id);
      if (alGetError() != AL_NO_ERROR) {
        b.id = 0;
        debug_log("audio: OpenAL could not make a buffer for clip '" + clip->name + "'");
      } else {
        // A streamed clip played as a one-shot is read whole for it.
        std::vector<int16_t> whole;
        const int16_t* data = clip->samples.data();
        if (!clip->has_samples()) {
          whole.resize(clip->frames() * static_cast<size_t>(clip->channels));
          clip->read(0, clip->frames(), whole.data());
          data = whole.data();
        }
        alBufferData(b.id, clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data,
                     static_cast<ALsizei>(bytes), clip->sample_rate);
        if (alGetError() != AL_NO_ERROR) {
          alDeleteBuffers(1, &b.id);
          b.id = 0;
          debug_log("audio: OpenAL refused the samples of clip '" + clip->name + "'");
        }
      }
    }
    buffers.emplace(clip.get(), b);
    return b.id;
  }

  // Notices a clip that ran to its end since the last look; keeps a stream's queue full.
  void refresh(Source& s) {
    if (!s.playing || s.frozen) return;
    if (!s.streaming) {
      if (source_state(s.al) != AL_PLAYING) s.playing = false;
    } else if (s.stream->ended(s.al)) {
      s.playing = false;
    } else if (s.stream->fill(s.al)) {
      alSourcePlay(s.al);
      debug_log("audio: clip '" + s.clip->name + "' ran dry (the frame loop was late); it plays on");
    }
  }

  // The stream of a source, made at its first use; nullptr when OpenAL has no buffers for it.
  ALStream* stream_of(Source& s) {
    if (!s.stream) s.stream = std::make_unique<ALStream>();
    return s.stream->ok() ? s.stream.get() : nullptr;
  }

  // Takes the buffers of whatever the source played off it.
  static void unload(Source& s) {
    if (s.al == 0) return;
    if (s.stream) {
      s.stream->detach(s.al);  // stops the source and takes every buffer off it
      return;
    }
    alSourceStop(s.al);
    alSourcei(s.al, AL_BUFFER, 0);
  }

  // A stream at a new pitch: paused at pitch 0 (or held), and at a positive pitch played on from
  // its queue, topped up first in case it ran dry meanwhile.
  void repitch_stream(Source& s) {
    const float p = played_pitch(s.played());
    if (p > 0.0f) {
      alSourcef(s.al, AL_PITCH, p);
      if (s.frozen) {
        s.stream->fill(s.al);
        alSourcePlay(s.al);
        s.frozen = false;
      }
    } else if (!s.frozen) {
      if (s.stream->ended(s.al)) {
        s.playing = false;
        return;
      }
      alSourcePause(s.al);
      s.frozen = true;
    }
  }

  // Starts (or holds at pitch 0) an OpenAL source already set up with its buffer.
  static bool start(ALuint al, float pitch) {
    const float p = played_pitch(pitch);
    if (p > 0.0f) {
      alSourcef(al, AL_PITCH, p);
      alSourcePlay(al);
      return false;
    }
    alSourceRewind(al);
    return true;
  }

  // Applies a new pitch to a started OpenAL source; returns the new frozen flag.
  static bool repitch(ALuint al, float pitch, bool frozen) {
    const float p = played_pitch(pitch);
    if (p > 0.0f) {
      alSourcef(al, AL_PITCH, p);
      if (frozen) alSourcePlay(al);  // resumes from the pause (or from the start if rewound)
      return false;
    }
    if (frozen) return true;
    if (source_state(al) != AL_PLAYING) return false;  // it has just ended: let it be tidied up
    alSourcePause(al);
    return source_state(al) == AL_PAUSED;
  }

  // Plays the source's own clip at its pitch, or holds it.
  void apply_pitch(Source& s) {
    if (s.al == 0) return;
    refresh(s);
    if (s.playing && s.streaming) {
      repitch_stream(s);
    } else if (s.playing) {
      s.frozen = repitch(s.al, s.played(), s.frozen);
    } else if (played_pitch(s.played()) > 0.0f) {
      alSourcef(s.al, AL_PITCH, played_pitch(s.played()));
    }
  }

  void release(Voice& v) {
    alSourceStop(v.al);
    alSourcei(v.al, AL_BUFFER, 0);
    v.owner = kNoSource;
    v.clip.reset();
    v.frozen = false;
  }

  void reclaim_finished_voices() {
    for (Voice& v : voices)
      if (v.owner != kNoSource && !v.frozen && source_state(v.al) != AL_PLAYING) release(v);
  }

  void stop_voices_of(SourceId id) {
    for (Voice& v : voices)
      if (v.owner == id) release(v);
  }

  // A voice for a new one-shot: a free one, a new one while the pool is below its bound, or the
  // oldest one-shot cut short. nullptr only when OpenAL gave no source at all.
  Voice* take_voice() {
    reclaim_finished_voices();
    for (Voice& v : voices)
      if (v.owner == kNoSource) return &v;
    if (static_cast<int>(voices.size()) < kMaxOneShotVoices) {
      ALuint al = 0;
      alGetError();
      alGenSources(1, &al);
      if (alGetError() == AL_NO_ERROR) {
        alSourcei(al, AL_SOURCE_RELATIVE, AL_TRUE);
        voices.push_back(Voice{al, kNoSource, nullptr, 1.0f, 1.0f, 1.0f, 0, false});
        return &voices.back();
      }
    }
    Voice* oldest = nullptr;
    for (Voice& v : voices)
      if (!oldest || v.serial < oldest->serial) oldest = &v;
    if (oldest) release(*oldest);
    return oldest;
  }
};

std::unique_ptr<OpenALDevice> OpenALDevice::open(std::string* why_not) {
  auto fail = [&](const char* why) {
    if (why_not) *why_not = why;
    return std::unique_ptr<OpenALDevice>();
  };
  if (!load_openal(why_not)) return nullptr;
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return fail("no output device could be opened");
  ALCcontext* context = alcCreateContext(device, context_attributes().data());
  if (!context) {
    alcCloseDevice(device);
    return fail("no OpenAL context could be made");
  }
  return std::unique_ptr<OpenALDevice>(new OpenALDevice(Impl::made(device, context)));
}

std::unique_ptr<OpenALDevice> OpenALDevice::open_loopback(int rate, std::string* why_not) {
  auto fail = [&](const char* why) {
    if (why_not) *why_not = why;
    return std::unique_ptr<OpenALDevice>();
  };
  if (!load_openal(why_not)) return nullptr;
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return fail("OpenAL has no loopback");
  auto open_device = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  ALCdevice* device = open_device ? open_device(nullptr) : nullptr;
  if (!device) return fail("no loopback device could be opened");
  const std::vector<ALCint> attrs = context_attributes(
      {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, ALC_FREQUENCY, rate});
  ALCcontext* context = alcCreateContext(device, attrs.data());
  if (!context) {
    alcCloseDevice(device);
    return fail("no loopback context could be made");
  }
  return std::unique_ptr<OpenALDevice>(new OpenALDevice(Impl::made(device, context)));
}

void OpenALDevice::render(int16_t* out, int frames) {
  impl_->current();
  static const auto render_samples =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (render_samples && frames > 0) render_samples(impl_->device, out, frames);
}

OpenALDevice::OpenALDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

OpenALDevice::~OpenALDevice() {
  impl_->current();
  for (auto& [id, s] : impl_->sources) {
    if (s.al == 0) continue;
    Impl::unload(s);
    alDeleteSources(1, &s.al);
    s.stream.reset();  // its buffers, once no source holds them
  }
  for (auto& v : impl_->voices) {
    alSourceStop(v.al);
    alDeleteSources(1, &v.al);
  }
  for (auto& [key, b] : impl_->buffers)
    if (b.id != 0) alDeleteBuffers(1, &b.id);
  alcMakeContextCurrent(nullptr);
  g_current = nullptr;
  alcDestroyContext(impl_->context);
  alcCloseDevice(impl_->device);
}

SourceId OpenALDevice::create_source() {
  impl_->current();
  Impl::Source s;
  alGetError();
  alGenSources(1, &s.al);
  if (alGetError() != AL_NO_ERROR) {
    s.al = 0;
    if (!impl_->told_no_source) {
      debug_log("audio: OpenAL has no more sources; new sources play silently");
      impl_->told_no_source = true;
    }
  } else {
    alSourcei(s.al, AL_SOURCE_RELATIVE, AL_TRUE);
  }
  const SourceId id = impl_->next_id++;
  impl_->sources.emplace(id, std::move(s));
  return id;
}

void OpenALDevice::destroy_source(SourceId id) {
  impl_->current();
  Impl::Source* s = impl_->find(id);
  if (!s) return;
  impl_->stop_voices_of(id);
  if (s->al != 0) {
    Impl::unload(*s);
    alDeleteSources(1, &s->al);
  }
  impl_->sources.erase(id);
}

bool OpenALDevice::has_source(SourceId id) const { return impl_->find(id) != nullptr; }

void OpenALDevice::set_clip(SourceId id, ClipPtr c) {
  impl_->current();
  Impl::Source* s = impl_->find(id);
  if (!s) return;
  Impl::unload(*s);
  s->playing = false;
  s->frozen = false;
  s->streaming = false;
  s->clip = std::move(c);
  // Upload now rather than at play time; a streamed clip is read as it plays.
  if (s->clip && !ALStream::streams(*s->clip)) impl_->buffer_for(s->clip);
}

ClipPtr OpenALDevice::clip(SourceId id) const {
  const Impl::Source* s = impl_->find(id);
  return s ? s->clip : nullptr;
}

void OpenALDevice::set_loop(SourceId id, bool l) {
  impl_->current();
  Impl::Source* s = impl_->find(id);
  if (!s) return;
  s->loop = l;
  if (s->al == 0) return;
  if (!s->streaming) {
    alSourcei(s->al, AL_LOOPING, l ? AL_TRUE : AL_FALSE);
  } else if (s->stream->set_loop(s->al, l) && s->playing && !s->frozen) {
    alSourcePlay(s->al);  // queued again from where it was heard
  }
}

bool OpenALDevice::loop(SourceId id) const {
  const Impl::Source* s = impl_->find(id);
  return s && s->loop;
}

void OpenALDevice::set_pitch(SourceId id, float p) {
  impl_->current();
  Impl::Source* s = impl_->find(id);
  if (!s) return;
  s->pitch = p;
  impl_->apply_pitch(*s);
}

float OpenALDevice::pitch(SourceId id) const {
  const Impl::Source* s = impl_->find(id);
  return s ? s->pitch : 1.0f;
}

void OpenALDevice::set_volume(SourceId id, float v) {
  impl_->current();
  Impl::Source* s = impl_->find(id);
  if (!s) return;
  s->volume = v;
  if (s->al != 0) alSourcef(s->al, AL_GAIN, played_gain(v) * impl_->music_mix);
}

float OpenALDevice::volume(SourceId id) const {
  const Impl::Source* s = impl_->find(id);
  return s ? s->volume : 1.0f;
}

void OpenALDevice::set_held(SourceId id, bool held) {
  impl_->current();
  Impl::Source* s = impl_->find(id);
  if (!s || s->held == held) return;
  s->held = held;
  impl_->apply_pitch(*s);
  impl_->reclaim_finished_voices();
  for (Impl::Voice& v : impl_->voices)
    if (v.owner == id) v.frozen = Impl::repitch(v.al, held ? 0.0f : v.pitch, v.frozen);
}

bool OpenALDevice::held(SourceId id) const {
  const Impl::Source* s = impl_->find(id);
  return s && s->held;
}

void OpenALDevice::play(SourceId id) {
  impl_->current();
  Impl::Source* s = impl_->find(id);
  if (!s || !s->clip) return;
  s->playing = false;
  s->frozen = false;
  if (s->al == 0) return;
  if (ALStream::streams(*s->clip)) {
    if (ALStream* stream = s->clip->valid() ? impl_->stream_of(*s) : nullptr) {
      alSourcei(s->al, AL_LOOPING, AL_FALSE);  // the stream loops the clip itself
      alSourcef(s->al, AL_GAIN, played_gain(s->volume) * impl_->music_mix);
      stream->start(s->al, s->clip, 0, s->loop);
      s->streaming = true;
      s->frozen = Impl::start(s->al, s->played());
      s->playing = true;
      return;
    }
    // No buffers to stream through: a clip held in memory is played whole instead.
    if (s->clip->streamed()) return;
  }
  const ALuint buffer = impl_->buffer_for(s->clip);
  if (buffer == 0) return;
  Impl::unload(*s);
  s->streaming = false;
  alSourcei(s->al, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(s->al, AL_LOOPING, s->loop ? AL_TRUE : AL_FALSE);
  alSourcef(s->al, AL_GAIN, played_gain(s->volume) * impl_->music_mix);
  s->frozen = Impl::start(s->al, s->played());
  s->playing = true;
}

void OpenALDevice::stop(SourceId id) {
  impl_->current();
  Impl::Source* s = impl_->find(id);
  if (!s) return;
  if (s->streaming) Impl::unload(*s);  // the stream's buffers off the source, its clip let go
  else if (s->al != 0) alSourceStop(s->al);
  s->streaming = false;
  s->playing = false;
  s->frozen = false;
  impl_->stop_voices_of(id);
}

bool OpenALDevice::is_playing(SourceId id) const {
  impl_->current();
  const Impl::Source* s = impl_->find(id);
  if (!s || !s->playing) return false;
  if (s->frozen) return true;
  return s->streaming ? !s->stream->ended(s->al) : source_state(s->al) == AL_PLAYING;
}

double OpenALDevice::playback_time(SourceId id) const {
  const Impl::Source* s = impl_->find(id);
  if (!s || !is_playing(id)) return 0.0;
  if (s->streaming) return static_cast<double>(s->stream->position(s->al)) / s->clip->sample_rate;
  ALfloat seconds = 0.0f;
  alGetSourcef(s->al, AL_SEC_OFFSET, &seconds);
  return seconds;
}

void OpenALDevice::play_one_shot(SourceId id, ClipPtr c, float volume_scale) {
  impl_->current();
  Impl::Source* s = impl_->find(id);
  if (!s || !c) return;
  const ALuint buffer = impl_->buffer_for(c);
  if (buffer == 0) return;
  Impl::Voice* v = impl_->take_voice();
  if (!v) {
    if (!impl_->told_no_voice) {
      debug_log("audio: OpenAL has no sources for sounds; sounds are dropped");
      impl_->told_no_voice = true;
    }
    return;
  }
  alSourcei(v->al, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(v->al, AL_LOOPING, AL_FALSE);
  alSourcef(v->al, AL_GAIN, one_shot_gain(s->volume, volume_scale) * impl_->effects_mix);
  v->owner = id;
  v->clip = std::move(c);
  v->scale = volume_scale;
  v->pitch = s->pitch;
  v->volume = s->volume;
  v->serial = impl_->next_serial++;
  v->frozen = Impl::start(v->al, s->held ? 0.0f : v->pitch);
}

void OpenALDevice::set_muted(bool m) {
  impl_->current();
  impl_->muted = m;
  alListenerf(AL_GAIN, m ? 0.0f : impl_->gain);
}

bool OpenALDevice::muted() const { return impl_->muted; }

void OpenALDevice::set_mix(float music, float effects) {
  impl_->current();
  impl_->music_mix = played_gain(music);
  impl_->effects_mix = played_gain(effects);
  for (auto& [id, s] : impl_->sources)
    if (s.al != 0) alSourcef(s.al, AL_GAIN, played_gain(s.volume) * impl_->music_mix);
  for (Impl::Voice& v : impl_->voices)
    if (v.owner != kNoSource) alSourcef(v.al, AL_GAIN, one_shot_gain(v.volume, v.scale) * impl_->effects_mix);
}

float OpenALDevice::music_mix() const { return impl_->music_mix; }
float OpenALDevice::effects_mix() const { return impl_->effects_mix; }

void OpenALDevice::seek(SourceId id, double seconds) {
  impl_->current();
  Impl::Source* s = impl_->find(id);
  if (!s || s->al == 0 || !s->playing || !s->clip) return;
  if (s->streaming) {
    const double frames = static_cast<double>(s->clip->frames());
    const double at = std::clamp(seconds * s->clip->sample_rate, 0.0, std::max(0.0, frames - 1));
    s->stream->start(s->al, s->clip, static_cast<size_t>(at), s->loop);
    if (!s->frozen) alSourcePlay(s->al);
    return;
  }
  const double at = std::clamp(seconds, 0.0, std::max(0.0, static_cast<double>(s->clip->length()) - 0.001));
  alSourcef(s->al, AL_SEC_OFFSET, static_cast<ALfloat>(at));
}

void OpenALDevice::set_master_gain(float gain) {
  impl_->current();
  impl_->gain = gain >= 0 ? (gain <= 1 ? gain : 1) : 0;
  alListenerf(AL_GAIN, impl_->muted ? 0.0f : impl_->gain);
}

float OpenALDevice::master_gain() const { return impl_->gain; }

void OpenALDevice::update(double /*real_dt*/) {
  // OpenAL plays in real time on its own thread; the frame only tidies up after it.
  impl_->current();
  impl_->reclaim_finished_voices();
  for (auto& [id, s] : impl_->sources) impl_->refresh(s);
  // A clip held by nothing but its buffer entry is gone for good: free its buffer.
  for (auto it = impl_->buffers.begin(); it != impl_->buffers.end();) {
    Impl::Buffer& b = it->second;
    if (b.clip.use_count() > 1) {
      ++it;
      continue;
    }
    if (b.id != 0) alDeleteBuffers(1, &b.id);
    it = impl_->buffers.erase(it);
  }
}

int OpenALDevice::one_shots_playing() const {
  impl_->current();
  int n = 0;
  for (const Impl::Voice& v : impl_->voices)
    if (v.owner != kNoSource && (v.frozen || source_state(v.al) == AL_PLAYING)) ++n;
  return n;
}

int OpenALDevice::buffers_held() const {
  int n = 0;
  for (const auto& [key, b] : impl_->buffers)
    if (b.id != 0) ++n;
  return n;
}

}  // namespace bb
