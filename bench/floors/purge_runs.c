/* The purge's floor: the same purge of a message base (every slot marked
 * for deletion cleared, its text block freed, the rest moved down in
 * order) done in memory, the file read once and the bytes written back in
 * runs of a megabyte: the header runs, the text span of the freed blocks
 * (the live blocks between them written back as they were), the header
 * runs of the compaction.
 *
 *     purge_runs KORVOMSG.HDR KORVOMSG.DAT LINES-PER-BLOCK */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kHeader = 114, kText = 80, kRun = 1 << 20 };

static int16_t get16(const unsigned char* at) { return (int16_t)(at[0] | at[1] << 8); }
static void put16(unsigned char* at, int16_t value) {
  at[0] = (unsigned char)(value & 0xFF);
  at[1] = (unsigned char)((uint16_t)value >> 8);
}

static void read_all(int fd, unsigned char* bytes, size_t size, off_t offset) {
  for (size_t done = 0; done < size;) {
    size_t piece = size - done < kRun ? size - done : kRun;
    ssize_t got = pread(fd, bytes + done, piece, offset + (off_t)done);
    if (got <= 0) exit(2);
    done += (size_t)got;
  }
}

static void write_runs(int fd, const unsigned char* bytes, size_t size, off_t offset) {
  for (size_t done = 0; done < size;) {
    size_t piece = size - done < kRun ? size - done : kRun;
    ssize_t put = pwrite(fd, bytes + done, piece, offset + (off_t)done);
    if (put <= 0) exit(3);
    done += (size_t)put;
  }
}

int main(int argc, char** argv) {
  if (argc != 4) return 1;
  int hdr = open(argv[1], O_RDWR), txt = open(argv[2], O_RDWR);
  long lines = atol(argv[3]);
  struct stat st;
  if (hdr < 0 || txt < 0 || lines < 1 || fstat(hdr, &st) != 0) return 1;
  size_t slots = (size_t)st.st_size / kHeader;
  unsigned char* headers = malloc(slots * kHeader);
  int* freed = malloc(slots * sizeof *freed);
  if (!headers || !freed) return 1;
  read_all(hdr, headers, slots * kHeader, 0);

  size_t first = slots, last = 0, nfreed = 0;
  for (size_t i = 0; i < slots; ++i) {
    unsigned char* h = headers + i * kHeader;
    if (get16(h + 78) != -1) continue;
    if (get16(h + 110) != 0) freed[nfreed++] = get16(h + 112);
    memset(h, ' ', 60);
    put16(h + 78, 0);
    put16(h + 110, 0);
    if (first == slots) first = i;
    last = i;
  }
  if (first < slots) write_runs(hdr, headers + first * kHeader, (last - first + 1) * kHeader, (off_t)(first * kHeader));

  if (nfreed > 0) {
    int low = freed[0], high = freed[0];
    for (size_t n = 1; n < nfreed; ++n) {
      if (freed[n] < low) low = freed[n];
      if (freed[n] > high) high = freed[n];
    }
    size_t block = (size_t)lines * kText, span = (size_t)(high - low + 1) * block;
    unsigned char* text = malloc(span);
    if (!text) return 1;
    read_all(txt, text, span, (off_t)low * (off_t)block);
    for (size_t n = 0; n < nfreed; ++n) memset(text + (size_t)(freed[n] - low) * block, 0xFF, block);
    write_runs(txt, text, span, (off_t)low * (off_t)block);
    free(text);
  }

  size_t kept = 0;
  for (size_t i = 0; i < slots; ++i) kept += get16(headers + i * kHeader + 110) != 0;
  size_t low = 0, changed_first = slots, changed_last = 0;
  for (size_t i = 0; i < slots; ++i) {
    unsigned char* h = headers + i * kHeader;
    if (get16(h + 110) == 0) continue;
    if (i != low) {
      memcpy(headers + low * kHeader, h, kHeader);
      put16(h + 110, 0);
      put16(h + 78, 0);
      if (changed_first == slots) changed_first = low;
      changed_last = i >= kept ? i : low;
    }
    ++low;
  }
  if (changed_first < slots) {
    write_runs(hdr, headers + changed_first * kHeader, (changed_last - changed_first + 1) * kHeader,
               (off_t)(changed_first * kHeader));
  }
  return 0;
}
