/* The host interface: everything the module and a host exchange.
 *
 * Plain C declarations, usable from C and C++. The host owns every record it
 * hands over; the module owns the records it fills in for the host. Handles
 * are opaque; 0 (none) is never a valid handle. One thread: the host calls
 * every function here on its own thread.
 */
#ifndef ZORVO_HOST_API_H
#define ZORVO_HOST_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Handles -------------------------------------------------------------
 * Issued by the host, compared by equality only, none is 0. Item and
 * envelope handles fit in 32 bits: the module stores items in the scene
 * block and writes envelopes into command texts as 32-bit numbers. */
typedef struct ItemOpaque *ItemId;
typedef struct ChannelOpaque *ChannelId;
typedef struct GroupOpaque *GroupId;
typedef struct EnvelopeOpaque *EnvelopeId;
typedef struct KeyOpaque *KeyId;
typedef struct PanelOpaque *PanelId;

/* Finds a host service by its exact name; use mode is always GLOBAL_USE_TRANSIENT.
 * Returns the service record (owned by the host, valid for the process) or none. */
typedef void *(*GlobalFunc)(const char *serviceName, int useMode);
#define GLOBAL_USE_TRANSIENT 0

/* ---- Service names, exactly as the host spells them ---------------------- */
#define SERVICE_MESSAGES "Info Messages 2"
#define SERVICE_TIME "LW Time Info"
#define SERVICE_ITEMS "LW Item Info 4"
#define SERVICE_INSTANCE_UPDATE "Instance Update"
#define SERVICE_CHANNELS "Channel Info 2"
#define SERVICE_ENVELOPES "Animation Envelopes"
#define SERVICE_INTERFACE_INFO "LW Interface Info 5"
#define SERVICE_VIEWPORTS "LW Viewport Info 3"
#define SERVICE_PANELS "LWPanelServices"
#define SERVICE_SCENE "LW Scene Info 5"
#define SERVICE_COMMANDS "LW Command Interface"

/* ---- "Channel Info 2" ---------------------------------------------------- */
#define CHANNEL_TYPE_NUMBER 0
#define CHANNEL_TYPE_DISTANCE 1
#define CHANNEL_TYPE_PERCENT 4
#define CHANNEL_TYPE_ANGLE 5

/* Channel event codes delivered to subscribers. */
#define CHANNEL_EVENT_DESTROY 0 /* the channel is going away */
#define CHANNEL_EVENT_RENAME 9  /* the channel or a group above it got a new name */

/* Called with the subscriber's data, the channel and an event code; result ignored. */
typedef int (*ChannelEventFunc)(void *data, ChannelId channel, int eventCode);

typedef struct ChannelInfo {
  /* Next child group of parent (none: the top-level groups, the children of
   * the outermost group) after previous (none: the first); none at the end. */
  GroupId (*nextGroup)(GroupId parent, GroupId previous);
  /* Next channel of group after previous (none: the first); none at the end. */
  ChannelId (*nextChannel)(GroupId group, ChannelId previous);
  /* Names are host-owned, valid until the element is renamed or deleted; may be none. */
  const char *(*groupName)(GroupId group);
  const char *(*channelName)(ChannelId channel);
  /* Parent group, none for the outermost group. */
  GroupId (*groupParent)(GroupId group);
  /* The channel's own group, or none. */
  GroupId (*channelParent)(ChannelId channel);
  /* One of the CHANNEL_TYPE_ codes. */
  int (*channelType)(ChannelId channel);
  /* The channel's envelope, or none. */
  EnvelopeId (*channelEnvelope)(ChannelId channel);
  /* Subscribes data to the channel's events with func; a none func ends the
   * subscription of that data. Returns 1 on success. */
  int (*setChannelEvent)(ChannelId channel, ChannelEventFunc func, void *data);
} ChannelInfo;

/* ---- "Animation Envelopes" ----------------------------------------------- */
#define KEY_ATTR_VALUE 0 /* double */
#define KEY_ATTR_TIME 1  /* double, seconds */

typedef struct EnvelopeFuncs {
  /* The envelope's value at time (seconds); end values hold outside the keys. */
  double (*evaluate)(EnvelopeId envelope, double time);
  /* Opens the graph editor on the envelope; returns 1 on success. */
  int (*edit)(GroupId group, EnvelopeId envelope, int flags, void *userData);
  /* Creates (or replaces the value of) the key at time; returns it. */
  KeyId (*createKey)(EnvelopeId envelope, double time, double value);
  /* The key at exactly time, or none. */
  KeyId (*findKey)(EnvelopeId envelope, double time);
  /* The key after key in time order; the first for none; none after the last.
   * Key handles stay valid until the envelope's keys change. */
  KeyId (*nextKey)(EnvelopeId envelope, KeyId key);
  /* Sets or reads one KEY_ATTR_ of a key through a pointer to a double; 1 on success. */
  int (*keySet)(EnvelopeId envelope, KeyId key, int attribute, void *value);
  int (*keyGet)(EnvelopeId envelope, KeyId key, int attribute, void *value);
} EnvelopeFuncs;

/* ---- "LW Item Info 4" ---------------------------------------------------- */
#define ITEM_OBJECT 0
#define ITEM_LIGHT 1
#define ITEM_CAMERA 2
#define ITEM_BONE 3

typedef struct ItemInfo {
  /* First item of a type; bones are listed under their object (parent). */
  ItemId (*first)(int itemType, ItemId parent);
  /* Next item of the same type (and object, for bones); none at the end. */
  ItemId (*next)(ItemId item);
  ItemId (*parent)(ItemId item);
  int (*type)(ItemId item);
  /* Host-owned name, valid until the item is renamed; none for no item. */
  const char *(*name)(ItemId item);
  /* The item's own channel group. */
  GroupId (*chanGroup)(ItemId item);
} ItemInfo;

/* ---- "LW Scene Info 5" and "LW Time Info": records the host keeps current */
typedef struct SceneInfo {
  const char *name;
  double framesPerSecond;
} SceneInfo;

typedef struct TimeInfo {
  double time; /* current scene time, seconds */
  int frame;
} TimeInfo;

/* ---- "LW Viewport Info 3" ------------------------------------------------ */
typedef struct ViewportInfo {
  int numViewports;
  /* Window rectangle of a viewport in pixels, y down; returns 1 for a valid view. */
  int (*rect)(int view, int *left, int *top, int *width, int *height);
  /* World point to window point: win = (x, y, depth), pixels from the top left. */
  int (*project)(int view, const double world[3], double win[3]);
  /* Window point (x, y, depth) back to the world point that shows there. */
  int (*unproject)(int view, const double win[3], double world[3]);
} ViewportInfo;

/* ---- "Info Messages 2" --------------------------------------------------- */
typedef struct MessageFuncs {
  /* Each shows two texts; the second may be none. */
  void (*info)(const char *text, const char *text2);
  void (*error)(const char *text, const char *text2);
  void (*warning)(const char *text, const char *text2);
} MessageFuncs;

/* ---- "LW Command Interface" ---------------------------------------------- */
typedef struct CommandFuncs {
  /* Runs one command line; the host's integer result (0 for an unknown command). */
  int (*run)(const char *command);
} CommandFuncs;

/* ---- "Instance Update" and "LW Interface Info 5": must exist, not read --- */
typedef int (*InstanceUpdateFunc)(const char *className, void *instance);

typedef struct InterfaceInfo {
  double currentTime;
} InterfaceInfo;

/* ---- "LWPanelServices" --------------------------------------------------- */
/* Value kinds of LWValue. */
#define VALUE_STRING 1
#define VALUE_INT 2
#define VALUE_FLOAT 3
#define VALUE_IVECTOR 5

typedef struct LWValString {
  int type;
  char *buf; /* caller's buffer */
  int bufLen;
} LWValString;

/* Pointer-sized: carries channels, user data and function pointers too. */
typedef struct LWValInt {
  int type;
  intptr_t value;
} LWValInt;

typedef struct LWValFloat {
  int type;
  double value;
} LWValFloat;

typedef struct LWValIVector {
  int type;
  int val[3];
} LWValIVector;

typedef union LWValue {
  int type;
  LWValString str;
  LWValInt intv;
  LWValFloat flt;
  LWValIVector ivec;
} LWValue;

/* Description kinds of LWPanControlDesc. */
#define DESC_STRING 1
#define DESC_FLOAT 3
#define DESC_IVECTOR 5
#define DESC_CHOICE 9
#define DESC_LIST 18
#define DESC_AREA 19

/* Choice orientation: a pop-down menu. */
#define CHOICE_POPDOWN 2

/* List callbacks get the control's user data. Item texts are read at once. */
typedef int (*ListCountFunc)(void *userData);
typedef const char *(*ListNameFunc)(void *userData, int index);

typedef struct LWDescString {
  int type;
  int width; /* in characters */
} LWDescString;

typedef struct LWDescChoice {
  int type;
  const char **items; /* ends with none; each text may start with a 0x03 style byte */
  int vertical;       /* CHOICE_POPDOWN for a pop-down */
} LWDescChoice;

typedef struct LWDescList {
  int type;
  int width; /* pixels */
  int visItems;
  int top;
  ListCountFunc countFn;
  ListNameFunc nameFn;
} LWDescList;

typedef struct LWDescArea {
  int type;
  int width, height; /* pixels */
} LWDescArea;

typedef union LWPanControlDesc {
  int type;
  LWDescString string;
  LWDescChoice choice;
  LWDescList list;
  LWDescArea area;
} LWPanControlDesc;

/* Control attribute codes for the control get and set. */
#define CTL_X 0
#define CTL_Y 1
#define CTL_W 2
#define CTL_H 3
#define CTL_VALUE 4
#define CTL_LABELWIDTH 9
#define CTL_EVENT 14     /* VALUE_INT holding a ControlEventFunc */
#define CTL_USERDATA 16  /* VALUE_INT holding a pointer */

/* Panel attribute code for the panel set. */
#define PAN_H 3

/* Control draw mode: draw again with the current value. */
#define DRAW_REFRESH 1

/* Panel open flag: return only when the user has closed the panel. */
#define PANEL_BLOCKING 1

typedef struct PanelControl PanelControl;

/* Called when the user acts on a control, with the control and its user data. */
typedef void (*ControlEventFunc)(PanelControl *control, void *userData);

/* A control, owned by its panel and valid until the panel is destroyed. */
struct PanelControl {
  void (*draw)(PanelControl *control, int mode);
  void (*get)(PanelControl *control, int attribute, LWValue *value);
  void (*set)(PanelControl *control, int attribute, LWValue *value);
  void *priv; /* the host's */
};

typedef struct PanelDrawFuncs {
  /* Pixel width of a text in the panel font; the panel may be none. */
  int (*textWidth)(PanelId panel, const char *text);
  int (*textHeight)(PanelId panel, const char *text);
} PanelDrawFuncs;

typedef struct PanelFuncs {
  /* A new panel, or none when it cannot be made. */
  PanelId (*create)(const char *title);
  /* Ends the panel and every control on it. */
  void (*destroy)(PanelId panel);
  /* PANEL_BLOCKING: returns once the user has closed it; 0 on failure. */
  int (*open)(PanelId panel, int flags);
  /* Sets a PAN_ attribute from a pointer to an int. */
  void (*set)(PanelId panel, int attribute, void *value);
  /* A control of the named type ("EditControl", ...), or none on failure. */
  PanelControl *(*addControl)(PanelId panel, const char *typeName, LWPanControlDesc *desc,
                              const char *label);
  const PanelDrawFuncs *drawFuncs;
} PanelFuncs;

/* ---- Save and load states: typed value streams --------------------------- */
typedef struct SaveState {
  void *writeData; /* first argument of every write */
  void (*writeI2)(void *data, const int16_t *values, int count);
  void (*writeI4)(void *data, const int32_t *values, int count);
  void (*writeU4)(void *data, const uint32_t *values, int count);
  void (*writeFP)(void *data, const float *values, int count);
  void (*writeStr)(void *data, const char *text);
} SaveState;

typedef struct LoadState {
  void *readData; /* first argument of every read */
  /* Each reads count values; values past the end of the stream read as 0.
   * Returns the number of values read. */
  int (*readI2)(void *data, int16_t *values, int count);
  int (*readI4)(void *data, int32_t *values, int count);
  int (*readU4)(void *data, uint32_t *values, int count);
  int (*readFP)(void *data, float *values, int count);
  /* Reads one text of at most max - 1 characters into buf, always terminated;
   * the length read, or 0 or less when the next value is no text. */
  int (*readStr)(void *data, char *buf, int max);
} LoadState;

/* ---- Master handler ------------------------------------------------------ */
#define MASTER_EVENT_COMMAND 1     /* eventData: the command text */
#define MASTER_EVENT_TIME 2        /* the scene time changed */
#define MASTER_EVENT_TIME_SYNC 278 /* the host re-syncs time; handled like a time change */

#define MASTER_TYPE_SCENE 0

typedef struct MasterAccess {
  int eventCode;
  const void *eventData;
} MasterAccess;

typedef struct InstanceFuncs {
  void *priv; /* the host's; handed to create */
  /* A new instance, or none after setting *error to a static text. */
  void *(*create)(void *priv, void *context, const char **error);
  void (*destroy)(void *instance);
  /* Error texts are static; none means success. */
  const char *(*copy)(void *destination, void *source);
  const char *(*load)(void *instance, const LoadState *state);
  const char *(*save)(void *instance, const SaveState *state);
  /* One line owned by the instance, valid until the next call. */
  const char *(*describe)(void *instance);
} InstanceFuncs;

typedef struct ItemFuncs {
  /* Items the instance depends on, ended by none; may be none. */
  const ItemId *(*useItems)(void *instance);
  /* Pairs (old, new), ended by a pair whose old item is none. */
  void (*changeID)(void *instance, const ItemId *pairs);
} ItemFuncs;

typedef struct MasterHandler {
  InstanceFuncs *inst;
  ItemFuncs *item;
  int type; /* MASTER_TYPE_SCENE */
  double (*event)(void *instance, const MasterAccess *access);
  unsigned int (*flags)(void *instance);
} MasterHandler;

/* ---- Master interface ---------------------------------------------------- */
typedef struct InterfaceHandler {
  void *panel; /* a declarative panel; none */
  /* Runs the instance's options panel; an error text or none. */
  const char *(*options)(void *instance);
  const char *(*command)(void *instance, const char *text);
} InterfaceHandler;

/* ---- Overlay (MasterGizmo) ----------------------------------------------- */
/* Coordinate system code of viewport pixels, y down. */
#define CSYS_VIEWPORT 3
#define PATTERN_SOLID 0
#define PATTERN_LONG_DOT 3
#define JUSTIFY_LEFT 0
#define JUSTIFY_CENTER 1
#define JUSTIFY_RIGHT 2

/* Drawing access for one viewport redraw; valid during the draw call only. */
typedef struct DrawAccess {
  void *dispData; /* first argument of every drawing call */
  int view;       /* index of the viewport being drawn */
  int flags;
  void (*setColor)(void *disp, const float rgba[4]);
  void (*setPattern)(void *disp, int pattern);
  /* size x size RGBA pixels, rows one after another; size 0 turns texturing off.
   * The pixels must stay valid until texturing changes. */
  void (*setTexture)(void *disp, int size, const unsigned char *pixels);
  /* Texture (u, v) of the next quad's four corners, in corner order. */
  void (*setUVs)(void *disp, const double uv[4][2]);
  void (*line)(void *disp, const double a[3], const double b[3], int csys);
  void (*quad)(void *disp, const double a[3], const double b[3], const double c[3],
               const double d[3], int csys);
  /* justify: JUSTIFY_; text is Latin-1. */
  void (*text)(void *disp, const double anchor[3], const char *text, int justify, int csys);
} DrawAccess;

typedef struct ToolEvent {
  double pos[3];  /* world position of the pointer */
  int dx, dy;     /* pixels moved since the button went down; y down */
  int view;       /* viewport index */
  int flags;
} ToolEvent;

typedef struct OverlayFuncs {
  void (*done)(void *instance);
  void (*draw)(void *instance, DrawAccess *access);
  const char *(*help)(void *instance, const ToolEvent *event);
  int (*dirty)(void *instance);
  int (*count)(void *instance, const ToolEvent *event);
  /* Writes handle i's world position; returns its priority number or -1. */
  int (*handle)(void *instance, const ToolEvent *event, int i, double pos[3]);
  int (*start)(void *instance, const ToolEvent *event);
  int (*adjust)(void *instance, const ToolEvent *event, int i);
  /* 1 when the press is claimed; its drags then go to move. */
  int (*down)(void *instance, const ToolEvent *event);
  void (*move)(void *instance, const ToolEvent *event);
  void (*up)(void *instance, const ToolEvent *event);
  /* The host's own entries; the module leaves them as the host set them. */
  void (*event)(void *instance, int code);
  const char *(*panel)(void *instance);
  int (*pick)(void *instance, const ToolEvent *event, int pickType);
} OverlayFuncs;

typedef struct OverlayHandler {
  void *instance; /* the master handler's instance the overlay belongs to */
  OverlayFuncs *funcs;
} OverlayHandler;

/* ---- Module descriptor --------------------------------------------------- */
#define MODULE_SYNC 0x04121994u
#define MODULE_VERSION 3u
#define MODULE_MACHINE 0x300u

#define SERVER_CLASS_HANDLER "MasterHandler"
#define SERVER_CLASS_INTERFACE "MasterInterface"
#define SERVER_CLASS_GIZMO "MasterGizmo"

/* Activation status. */
#define AFUNC_OK 0
#define AFUNC_BADVERSION 1
#define AFUNC_BADGLOBAL 2

/* The interface version the module's servers speak. */
#define SERVER_API_VERSION 4

typedef int (*ActivateFunc)(int version, GlobalFunc global, void *local, void *serverData);

typedef struct ServerRecord {
  const char *className;
  const char *name;
  ActivateFunc activate;
  const void *tagInfo; /* none */
} ServerRecord;

/* Exported as _mod_descrip; the server table ends with an all-zero record. */
typedef struct ModuleDescriptor {
  uint32_t sync;
  uint32_t version;
  uint32_t machine;
  void *(*startup)(void);
  void (*shutdown)(void *value);
  const ServerRecord *servers;
} ModuleDescriptor;

#define MODULE_DESCRIPTOR_SYMBOL "_mod_descrip"

/* Declares the descriptor as the module's one exported symbol: a DLL export on
 * Windows, default visibility where everything else is hidden. The build adds
 * the same single export by its own means (a module definition file for
 * Windows linkers, a version script for GNU ld), so either alone suffices. */
#if defined(_WIN32)
#define MODULE_EXPORT __declspec(dllexport)
#elif defined(__GNUC__)
#define MODULE_EXPORT __attribute__((visibility("default")))
#else
#define MODULE_EXPORT
#endif

#ifdef __cplusplus
}
#endif

#endif
