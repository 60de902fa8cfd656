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

/* Runs one frame of the player loop on the calling (main) thread. */
TREVIK_API void trevik_frame(double delta_seconds);

/* Queues a string message for the named object; delivered in the next frame. `argument`
   may be NULL. Safe from any thread. */
TREVIK_API void trevik_send_message(const char* object_name, const char* method, const char* argument);

/* Application pause notice (non-zero: paused). */
TREVIK_API void trevik_set_paused(int paused);

/* Destroys all scenes and objects, saves the preferences and stops the module's threads. */
TREVIK_API void trevik_quit(void);

#ifdef __cplusplus
}
#endif

#endif
