/*
 * Plays a clip through a small ring of OpenAL buffers, so only a few pieces of it are queued at a
 * time. start() empties the source and queues the first pieces; fill() must then be called
 * regularly to take back played buffers and queue more. Neither starts playback: that is left to
 * the caller, after start() and again when fill() or set_loop() returns true.
 */
#include "engine/audio/openal_stream.h"

#include <algorithm>

namespace bb::audio_detail {

namespace {

ALint state_of(ALuint al) {
  ALint state = AL_STOPPED;
  alGetSourcei(al, AL_SOURCE_STATE, &state);
  return state;
}

}  // namespace

ALStream::ALStream() : scratch_(kBufferFrames * 2) {
  alGetError();
  alGenBuffers(kBuffers, buffers_.data());
  ok_ = alGetError() == AL_NO_ERROR;
  if (!ok_) {
    buffers_.fill(0);
    return;
  }
  free_ = buffers_;
  free_count_ = kBuffers;
}

ALStream::~ALStream() {
  if (ok_) alDeleteBuffers(kBuffers, buffers_.data());
}

// Stopping comes first because OpenAL refuses to change the buffer of a playing source. Setting
// buffer 0 then drops the whole queue, so every buffer is free again.
void ALStream::detach(ALuint al) {
  alSourceStop(al);
  alSourcei(al, AL_BUFFER, 0);
  head_ = 0;
  queued_ = 0;
  free_ = buffers_;
  free_count_ = ok_ ? kBuffers : 0;
  clip_.reset();
}

void ALStream::start(ALuint al, ClipPtr clip, size_t from, bool loop) {
  detach(al);
  // A stopped source counts every buffer queued on it as played; rewound, it plays them.
  alSourceRewind(al);
  clip_ = std::move(clip);
  loop_ = loop;
  next_ = clip_ ? std::min(from, clip_->frames()) : 0;
  top_up(al, kStartBuffers);
}

bool ALStream::more() const {
  if (!clip_) return false;
  return loop_ ? clip_->frames() > 0 : next_ < clip_->frames();
}

void ALStream::top_up(ALuint al, int most) {
  if (!clip_ || !clip_->valid()) return;
  const size_t total = clip_->frames();
  const size_t channels = static_cast<size_t>(clip_->channels);
  const ALenum format = clip_->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  while (free_count_ > 0 && queued_ < most && more()) {
    if (next_ >= total) next_ = 0;  // looping: on from the start
    const size_t n = clip_->read(next_, kBufferFrames, scratch_.data());
    // Without this return a read that yields nothing would repeat forever, as neither queued_ nor
    // next_ would change.
    if (n == 0) return;
    const ALuint buffer = free_[static_cast<size_t>(--free_count_)];
    alBufferData(buffer, format, scratch_.data(), static_cast<ALsizei>(n * channels * sizeof(int16_t)),
                 clip_->sample_rate);
    alSourceQueueBuffers(al, 1, &buffer);
    queue_[static_cast<size_t>((head_ + queued_) % kBuffers)] = {buffer, next_, n};
    ++queued_;
    next_ += n;
  }
}

bool ALStream::fill(ALuint al) {
  if (!clip_) return false;
  const ALint state = state_of(al);
  ALint processed = 0;
  alGetSourcei(al, AL_BUFFERS_PROCESSED, &processed);
  // OpenAL hands buffers back oldest first, which is the order of the ring from head_.
  for (; processed > 0 && queued_ > 0; --processed) {
    ALuint buffer = queue_[static_cast<size_t>(head_)].buffer;
    alSourceUnqueueBuffers(al, 1, &buffer);
    free_[static_cast<size_t>(free_count_++)] = buffer;
    head_ = (head_ + 1) % kBuffers;
    --queued_;
  }
  const bool dry = state == AL_STOPPED && more();
  if (dry) alSourceRewind(al);  // emptied: what is queued next must count as still to play
  top_up(al);
  return dry;
}

bool ALStream::set_loop(ALuint al, bool loop) {
  if (loop == loop_) return false;
  loop_ = loop;
  if (loop || !clip_) return false;  // from the end on, the queue goes on from the start
  // Turned off: the clip's start queued after its end must not be heard.
  for (int i = 1; i < queued_; ++i)
    if (queued(i).first < queued(i - 1).first) {
      // clip_ is copied and position() worked out before start() runs, since its detach() clears
      // both the clip and the queue.
      start(al, clip_, position(al), false);
      return true;
    }
  return false;
}

// The sample offset counts from the oldest queued buffer. With pieces {first 900, 100 frames} and
// {first 0, 500 frames}, offset 130 passes the first piece and leaves 30, so the clip is at frame
// 30.
size_t ALStream::position(ALuint al) const {
  if (!clip_) return 0;
  const size_t total = clip_->frames();
  size_t at = next_;
  if (queued_ > 0) {
    const Queued& last = queued(queued_ - 1);
    at = last.first + last.frames;
    if (state_of(al) != AL_STOPPED) {  // stopped: everything queued has been heard
      ALint offset = 0;
      alGetSourcei(al, AL_SAMPLE_OFFSET, &offset);
      size_t left = static_cast<size_t>(std::max<ALint>(0, offset));
      for (int i = 0; i < queued_; ++i) {
        const Queued& q = queued(i);
        if (left < q.frames) {
          at = q.first + left;
          break;
        }
        left -= q.frames;
      }
    }
  }
  if (at >= total) return loop_ && total > 0 ? at % total : total;
  return at;
}

// A source that stopped with frames still to queue has only run dry, so it has not ended; fill()
// can revive it.
bool ALStream::ended(ALuint al) const {
  if (!clip_) return true;
  if (more()) return false;
  return queued_ == 0 || state_of(al) == AL_STOPPED;
}

}  // namespace bb::audio_detail
