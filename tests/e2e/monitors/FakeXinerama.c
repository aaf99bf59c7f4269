/* A stand-in for the X server's screen layout library, loaded by Wine in
   place of the real one: it answers that the display is split into the
   heads given in GLIMMERLINE_HEADS ("x,y,width,height/x,y,width,height..."
   in X screen pixels; the first is the primary monitor). Xvfb cannot
   show Wine several monitors side by side by itself. Wine asks only for
   these three calls and frees the list with XFree, which is free(). */
#include <stdlib.h>

typedef struct {
  int screen_number;
  short x_org;
  short y_org;
  short width;
  short height;
} HeadInfo;

struct Display;

int XineramaQueryExtension(struct Display* display, int* event_base, int* error_base) {
  (void)display;
  *event_base = 0;
  *error_base = 0;
  return 1;
}

int XineramaIsActive(struct Display* display) {
  (void)display;
  return 1;
}

HeadInfo* XineramaQueryScreens(struct Display* display, int* count) {
  (void)display;
  *count = 0;
  const char* text = getenv("GLIMMERLINE_HEADS");
  if (!text) return NULL;
  HeadInfo* heads = calloc(16, sizeof *heads);
  if (!heads) return NULL;
  while (*count < 16 && *text) {
    char* end = NULL;
    long values[4];
    int i;
    for (i = 0; i < 4; ++i) {
      values[i] = strtol(text, &end, 10);
      if (end == text) break;
      text = *end ? end + 1 : end;
    }
    if (i < 4) break;
    heads[*count].screen_number = *count;
    heads[*count].x_org = (short)values[0];
    heads[*count].y_org = (short)values[1];
    heads[*count].width = (short)values[2];
    heads[*count].height = (short)values[3];
    ++*count;
  }
  if (*count == 0) {
    free(heads);
    return NULL;
  }
  return heads;
}
