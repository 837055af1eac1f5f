/* The least any program pays to show a tree's catalogues: find every FILES.BBS
 * (in any letter case) at and below the current directory, read it once, and
 * ask the file system about every name its entry lines list (stat). No
 * parsing beyond that, no output. The benchmark sets tavlorn --list and
 * --report beside it.
 *
 *   cc -O2 -o read_floor bench/read_floor.c && ./read_floor
 */
#define _DEFAULT_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

static char *buffer;
static size_t capacity;
static long names, present;

static void read_catalogue(const char *directory, const char *path) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) return;
  size_t size = 0;
  for (;;) {
    if (size == capacity) {
      capacity = capacity ? 2 * capacity : 1 << 20;
      buffer = realloc(buffer, capacity);
      if (!buffer) exit(1);
    }
    ssize_t got = read(fd, buffer + size, capacity - size);
    if (got <= 0) break;
    size += (size_t)got;
  }
  close(fd);
  char file[4096];
  size_t start = 0;
  while (start < size) {
    size_t end = start;
    while (end < size && buffer[end] != '\n' && buffer[end] != '\r') ++end;
    if (end > start && buffer[start] != ' ') {
      size_t name = start;
      while (name < end && buffer[name] != ' ') ++name;
      int length = snprintf(file, sizeof file, "%s/%.*s", directory, (int)(name - start),
                            buffer + start);
      struct stat status;
      if (length > 0 && (size_t)length < sizeof file && stat(file, &status) == 0) ++present;
      ++names;
    }
    start = end + 1;
  }
}

static void walk(const char *directory) {
  DIR *dir = opendir(directory);
  if (!dir) return;
  struct dirent *entry;
  char path[4096];
  while ((entry = readdir(dir)) != NULL) {
    if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
    snprintf(path, sizeof path, "%s/%s", directory, entry->d_name);
    if (entry->d_type == DT_DIR) {
      walk(path);
    } else if (entry->d_type == DT_REG && strcasecmp(entry->d_name, "files.bbs") == 0) {
      read_catalogue(directory, path);
    }
  }
  closedir(dir);
}

int main(void) {
  walk(".");
  /* The counts keep the work from being optimised away, and tell the bench what was seen. */
  fprintf(stderr, "%ld names, %ld present\n", names, present);
  return 0;
}
