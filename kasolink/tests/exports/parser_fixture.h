/* The forms an export declaration may take in kasolink.h, for the header reader's own test.
 * A comment may mention KASOLINK_API int commentedOut(void); without declaring anything. */
#define KASOLINK_API __attribute__((visibility("default")))
// KASOLINK_API int lineCommentedOut(void);
typedef struct ResultObject ResultObject;

KASOLINK_API int plain(void);
KASOLINK_API const char* pointerResult(int device);
KASOLINK_API ResultObject* spreadOverLines(int device, const char* text);
KASOLINK_API void takesCallback(void (*callback)(int code), int device);
KASOLINK_API unsigned long long digits_2_str(void); /* trailing comment */
int notExported(void);
