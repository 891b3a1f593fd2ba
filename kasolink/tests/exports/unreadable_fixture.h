/* A KASOLINK_API use the header reader cannot take for a function: it must refuse the header. */
#define KASOLINK_API __attribute__((visibility("default")))
KASOLINK_API int plain(void);
KASOLINK_API extern int notAFunction;
