/* The module's C API: how the host app drives the game module. */
#ifndef TREVIK_H
#define TREVIK_H

#ifdef __cplusplus
extern "C" {
#endif

#define TREVIK_API __attribute__((visibility("default")))

/* Starts the module: runs the start-up hooks and loads the home scene "Bootstrap".
   0 on success; non-zero (and an error in the log) when the module is already started or a
   folder is missing. The calling thread becomes the main thread. */
TREVIK_API int trevik_start(const char* persistent_data_dir, const char* temporary_cache_dir);

/* Runs one frame of the player loop on the calling (main) thread. `delta_seconds` is the real
   time since the last frame. A delta that is negative or not finite (NaN, infinity) counts as
   no time. Real time (real-time waits, keep-alives, time-outs) moves by the whole delta, up to
   a century; game time (the games' own clocks, animations, battles) moves by at most a third of
   a second of it (engine::Time::kMaxFrameTime), times the game's time scale, and drops the
   rest: after minutes in the background, a game takes up where it stood. */
TREVIK_API void trevik_frame(double delta_seconds);

/* Queues a string message for the named object; delivered in the next frame. `argument`
   may be NULL. Safe from any thread. */
TREVIK_API void trevik_send_message(const char* object_name, const char* method, const char* argument);

/* A touch on the module's view, in screen pixels from the top-left corner of the screen:
   phase 0 begins a touch at (x, y), 1 moves it to (x, y), 2 moves it there and ends it (a
   touch that moved only a little is a tap), 3 cancels it (the system took it: a call, a system
   gesture; x and y are not read): it ends without a click, a tap or a drop, what it pressed is
   released and a drag it made ends where it is. A pause (trevik_set_paused) cancels every
   touch that is down. A later move or end of a cancelled touch does nothing. Call on the main
   thread, between frames. */
#define TREVIK_TOUCH_BEGIN 0
#define TREVIK_TOUCH_MOVE 1
#define TREVIK_TOUCH_END 2
#define TREVIK_TOUCH_CANCEL 3
TREVIK_API void trevik_touch(int phase, float x, float y);

/* One of several simultaneous touches, told apart by `id` (any integer the host keeps for the
   finger while it is down); phases and screen pixels as for trevik_touch, which is touch 0.
   At most 10 touches are down at once. A bad phase, a move or end for an id that is not down,
   a point that is not finite or an eleventh touch is logged and dropped. Call on the main
   thread, between frames. */
TREVIK_API void trevik_touch_point(int id, int phase, float x, float y);

/* Application pause notice (non-zero: paused). A pause first cancels every touch that is down
   (as phase 3 of trevik_touch does). */
TREVIK_API void trevik_set_paused(int paused);

/* Puts text on the module's clipboard (the system clipboard of a device without one of its
   own: the host's); NULL empties it. Safe from any thread. */
TREVIK_API void trevik_set_clipboard(const char* text);

/* Destroys all scenes and objects, saves the preferences and stops the module's threads. */
TREVIK_API void trevik_quit(void);

#ifdef __cplusplus
}
#endif

#endif
