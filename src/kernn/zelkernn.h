/* zelkernn.h: the kernel entry points of the runtime client, exported by libzelkernn.so.
 *
 * Text is NUL-terminated, in the code page of the process's locale. Sizes are 16-bit.
 * A function that fills a buffer returns the full length of its text; when that length
 * is not below the size, the text was cut and a second call with size length + 1 gets
 * it whole. */
#ifndef ZELKERNN_H
#define ZELKERNN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Makes configuration name current. 0 on success; 1 when there is no such configuration;
 * 2 when name is null or empty. */
int32_t ZelPrfCurrentConfig(const char* name);

/* The installation's three-letter language code ("enu" when none is set). */
int16_t ZelPrfLanguage(char* buffer, int16_t size);

/* Opens the message resource baseName + language ("zeln6" gives zeln6enu.cat), found
 * beside the program or along NLSPATH, in place of one opened before. 0, or the system
 * error code of the failed open (2 when there is no such file). */
int32_t ZelResOpen(const char* baseName);

/* Closes the message resource; messages are empty from then on. */
void ZelResClose(void);

/* The text of message number; empty (length 0) when there is none or no resource is open. */
int16_t ZelResMessage0(int32_t number, char* buffer, int16_t size);

#ifdef __cplusplus
}
#endif

#endif
