/* zelkernn.h: the five entry points of the product kernel library (libzelkernn.so) that
 * the runtime client and its controls call. Nothing else of the kernel is reached from
 * the client.
 *
 * Text is in the locale's multibyte code page. A returned length not below the buffer's
 * size means the text did not fit: call again with a buffer of length + 1. */
#ifndef ZELKERNN_H
#define ZELKERNN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Makes configuration `name` the current one; 0 on success. */
int16_t ZelPrfCurrentConfig(const char* name);
/* The installation's language code ("enu", "heb", ...); returns its length. */
int16_t ZelPrfLanguage(char* buffer, int16_t size);
/* Opens the resource catalog `baseName` + language ("zeln6" gives zeln6enu.cat). */
int16_t ZelResOpen(const char* baseName);
void ZelResClose(void);
/* The text of message `number` of the open resource catalog; returns its length
 * (0 for a missing message or no open catalog). */
int16_t ZelResMessage0(int32_t number, char* buffer, int16_t size);

#ifdef __cplusplus
}
#endif

#endif
