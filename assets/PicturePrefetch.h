#pragma once

// Reads and prepares the pictures a scene is about to load on worker threads,
// in the order given, while the main thread gets on with other work. The main
// thread takes each result when it loads that picture; a request nobody has
// started yet it runs itself rather than wait. Only a few finished results are
// held at a time, and each is freed once its texture is made.
//
// Workers touch no device and show nothing: messages are the main thread's,
// shown when the picture is used, as if it had been read right then.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "assets/PreparedPicture.h"

class PicturePrefetch {
  public:
    // workers < 0: one per processor (at most 4); 0: everything on the
    // taking thread, in the order taken.
    explicit PicturePrefetch(std::vector<PictureRequest> requests, int workers = -1);
    // Stops what has not started, waits for what has, frees what was not taken.
    ~PicturePrefetch();
    PicturePrefetch(const PicturePrefetch&) = delete;
    PicturePrefetch& operator=(const PicturePrefetch&) = delete;

    // The first request equal to `request` not yet taken, prepared; null when
    // there is none.
    std::unique_ptr<PreparedPicture> Take(const PictureRequest& request);

  private:
    enum class State : std::uint8_t { Waiting, Running, Done, Taken };
    struct Job {
        PictureRequest request;
        State state = State::Waiting;
        std::unique_ptr<PreparedPicture> result;
    };

    void Work();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Job> jobs_;
    std::size_t ready_ = 0; // Done and not yet taken
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

// The prefetch TextureHandle takes its pictures from (null: none); main thread.
PicturePrefetch* ActivePicturePrefetch();

// Makes `prefetch` the active one for its lifetime.
class UsePicturePrefetch {
  public:
    explicit UsePicturePrefetch(PicturePrefetch* prefetch);
    ~UsePicturePrefetch();
    UsePicturePrefetch(const UsePicturePrefetch&) = delete;
    UsePicturePrefetch& operator=(const UsePicturePrefetch&) = delete;

  private:
    PicturePrefetch* outer_;
};

// From the active prefetch when it holds the request, else read right now;
// the readers' messages printed either way.
PreparedPicture ObtainPicture(const PictureRequest& request);
