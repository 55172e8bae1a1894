// Resource ids shared by the resource script and the code.
#ifndef KESTRUNE_RESOURCE_H
#define KESTRUNE_RESOURCE_H

#define IDI_KESTRUNE 1

#endif
