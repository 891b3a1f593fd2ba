/*
 * kasolink-example-logo: a point-of-sale host in plain C that loads a logo into the fiscal printer
 * and prints it, prints a QR code and shows a text on the customer display, through libkasolink.
 *
 * It draws a small monochrome logo ("KASOLINK" in a frame), writes it as a Windows bitmap file
 * (one bit per pixel), lets the library convert it (prepareGraphicHeader) and loads it into the
 * device as logo 1 with "print after loading" set (loadGHNV), prints a QR code of a receipt's web
 * address (setQRparm, printQRCode) and writes to the display (printDisplay). Any failing call stops
 * the program with the export's name and its return code; the exit status is then 1 (2 for a usage
 * error).
 *
 *   kasolink-example-logo [--log FILE] [--raw-log FILE] [--bitmap FILE] PORT
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <kasolink.h>

#define DEVICE 1

static const char* program = "kasolink-example-logo";

/* The logo: "KASOLINK" in a 5 x 7 dot font, one dot of space between letters, two around the
 * text, in a frame one dot wide. */
#define LETTERS 8
#define LOGO_WIDTH (1 + 2 + LETTERS * 6 - 1 + 2 + 1)
#define LOGO_HEIGHT (1 + 2 + 7 + 2 + 1)

static const char* const logoText = "KASOLINK";

/* Rows of a letter, the leftmost dot in bit 4. */
static const unsigned char* glyph(char letter) {
  static const unsigned char k[7] = {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11};
  static const unsigned char a[7] = {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11};
  static const unsigned char s[7] = {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E};
  static const unsigned char o[7] = {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E};
  static const unsigned char l[7] = {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F};
  static const unsigned char i[7] = {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E};
  static const unsigned char n[7] = {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11};
  switch (letter) {
    case 'K':
      return k;
    case 'A':
      return a;
    case 'S':
      return s;
    case 'O':
      return o;
    case 'L':
      return l;
    case 'I':
      return i;
    default:
      return n;
  }
}

/* 1 when the logo's dot at (x, y), counted from the top left, is dark. */
static int logoDot(int x, int y) {
  int tx, letter;
  if (x == 0 || y == 0 || x == LOGO_WIDTH - 1 || y == LOGO_HEIGHT - 1) return 1;
  tx = x - 3;
  if (tx < 0 || y < 3 || y >= 10 || tx % 6 == 5 || tx >= LETTERS * 6) return 0;
  letter = tx / 6;
  return (glyph(logoText[letter])[y - 3] >> (4 - tx % 6)) & 1;
}

static void put16(FILE* f, unsigned v) {
  fputc((int)(v & 0xFF), f);
  fputc((int)((v >> 8) & 0xFF), f);
}
static void put32(FILE* f, unsigned long v) {
  put16(f, (unsigned)(v & 0xFFFF));
  put16(f, (unsigned)((v >> 16) & 0xFFFF));
}

/* Writes the logo as a one-bit Windows bitmap: palette white (0), black (1); rows bottom-up,
 * each padded to 4 bytes. Returns 0 or 1. */
static int writeLogo(const char* path) {
  const unsigned stride = (LOGO_WIDTH + 31) / 32 * 4;
  const unsigned long dataOffset = 14 + 40 + 2 * 4;
  FILE* f = fopen(path, "wb");
  int x, y;
  if (!f) {
    fprintf(stderr, "%s: cannot write the bitmap '%s'\n", program, path);
    return 1;
  }
  fputs("BM", f);
  put32(f, dataOffset + (unsigned long)stride * LOGO_HEIGHT);
  put32(f, 0);
  put32(f, dataOffset);
  put32(f, 40); /* BITMAPINFOHEADER */
  put32(f, LOGO_WIDTH);
  put32(f, LOGO_HEIGHT); /* positive: bottom-up */
  put16(f, 1);           /* planes */
  put16(f, 1);           /* bits per pixel */
  put32(f, 0);           /* no compression */
  put32(f, (unsigned long)stride * LOGO_HEIGHT);
  put32(f, 2835);
  put32(f, 2835);
  put32(f, 2);
  put32(f, 0);
  put32(f, 0x00FFFFFFUL); /* entry 0: white */
  put32(f, 0);            /* entry 1: black */
  for (y = LOGO_HEIGHT - 1; y >= 0; --y) {
    unsigned char row[(LOGO_WIDTH + 31) / 32 * 4] = {0};
    for (x = 0; x < LOGO_WIDTH; ++x) {
      if (logoDot(x, y)) row[x / 8] |= (unsigned char)(0x80 >> (x % 8));
    }
    fwrite(row, 1, stride, f);
  }
  if (fclose(f) != 0) {
    fprintf(stderr, "%s: cannot write the bitmap '%s'\n", program, path);
    return 1;
  }
  return 0;
}

static int failed(const char* exportName, int rc) {
  if (rc == KASOLINK_OK) return 0;
  fprintf(stderr, "%s: %s failed with code %d\n", program, exportName, rc);
  return 1;
}

/* The printing: logo, QR code, display. Returns 0 or 1. */
static int printAll(const char* bitmap) {
  /* Logo 1: converted from the file, then loaded as column image 1 with "print after loading". */
  if (failed("prepareGraphicHeader", prepareGraphicHeader(1, bitmap))) return 1;
  if (failed("loadGHNV", loadGHNV(DEVICE, 1, 0, 0, 0, 0, 0, 0, 1))) return 1;
  /* QR code: model 2, modules of 4 dots, error correction level M, no margin, normal view. */
  if (failed("setQRparm", setQRparm(DEVICE, 2, 4, 1, 0, 0))) return 1;
  if (failed("printQRCode", printQRCode(DEVICE, "https://kasolink.example/receipt/0001-0001"))) return 1;
  if (failed("printDisplay", printDisplay(DEVICE, 0, "", "Dakujeme za nakup"))) return 1;
  return 0;
}

static void usage(FILE* out) {
  fprintf(out,
          "Usage: %s [--log FILE] [--raw-log FILE] [--bitmap FILE] PORT\n"
          "Loads a logo into the fiscal printer at PORT and prints it, prints a QR code and writes\n"
          "to the customer display.\n"
          "\n"
          "  PORT            host[:port] (TCP, port 64000 when omitted), COMn or /dev/... (serial)\n"
          "  --log FILE      call log file (default fmlog.txt in the current directory)\n"
          "  --raw-log FILE  also record every byte sent and received in FILE\n"
          "  --bitmap FILE   keep the logo's bitmap file there (default: a temporary file)\n"
          "  --help          this text\n"
          "\n"
          "Exit status: 0 when everything was printed, 1 when a call failed, 2 for a usage error.\n",
          program);
}

/* Creates a new empty file with a unique name in the temporary folder; its name goes to `path`
 * (at least 4096 bytes). Returns 0, or -1 when no file could be made. */
static int makeTemporaryFile(char* path) {
#ifdef _WIN32
  char folder[MAX_PATH + 1];
  DWORD n = GetTempPathA(sizeof folder, folder);
  if (n == 0 || n > sizeof folder) return -1;
  return GetTempFileNameA(folder, "kso", 0, path) != 0 ? 0 : -1;
#else
  int fd;
  strcpy(path, "/tmp/kasolink-logo-XXXXXX");
  fd = mkstemp(path);
  if (fd < 0) return -1;
  close(fd);
  return 0;
#endif
}

int main(int argc, char** argv) {
  const char* port = NULL;
  const char* bitmap = NULL;
  static char temporary[4096];
  int status, i;

  for (i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
      usage(stdout);
      return 0;
    } else if (strcmp(argv[i], "--log") == 0 && i + 1 < argc) {
      setLogginOn(argv[++i]);
    } else if (strcmp(argv[i], "--raw-log") == 0 && i + 1 < argc) {
      setRawLogginOn(argv[++i]);
    } else if (strcmp(argv[i], "--bitmap") == 0 && i + 1 < argc) {
      bitmap = argv[++i];
    } else if (argv[i][0] == '-' || port != NULL) {
      fprintf(stderr, "%s: unexpected argument '%s'\n", program, argv[i]);
      usage(stderr);
      return 2;
    } else {
      port = argv[i];
    }
  }
  if (port == NULL) {
    fprintf(stderr, "%s: no PORT given\n", program);
    usage(stderr);
    return 2;
  }
  if (bitmap == NULL) {
    if (makeTemporaryFile(temporary) != 0) {
      fprintf(stderr, "%s: cannot create a temporary file\n", program);
      return 1;
    }
    bitmap = temporary;
  }
  if (writeLogo(bitmap)) return 1;

  if (openFM(port) != KASOLINK_OK) {
    fprintf(stderr, "%s: openFM failed with code %d: cannot open '%s'\n", program, KASOLINK_ERR_OPEN, port);
    closeFM();
    status = 1;
  } else {
    status = printAll(bitmap);
    closeFM();
  }
  if (bitmap == temporary) remove(temporary);
  if (status == 0) printf("logo and QR code printed\n");
  return status;
}
