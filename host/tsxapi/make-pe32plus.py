#!/usr/bin/env python3
"""Writes a minimal but well-formed 64-bit (PE32+, x86-64) DLL.

A 32-bit host must refuse to load it: it stands for a user who copied the
wrong build of the host library beside the plug-in. It has one section whose
entry point returns TRUE, no imports and no exports, so a 64-bit system would
load it. Used when no x86-64 cross compiler is installed.

Usage: make-pe32plus.py OUTPUT
"""
import struct
import sys

FILE_ALIGN = 0x200
SECT_ALIGN = 0x1000
TEXT_RVA = 0x1000
CODE = bytes([0xB8, 0x01, 0x00, 0x00, 0x00, 0xC3])  # mov eax, 1; ret


def build():
    dos = bytearray(0x40)
    dos[0:2] = b"MZ"
    struct.pack_into("<I", dos, 0x3C, 0x40)  # e_lfanew

    coff = struct.pack(
        "<HHIIIHH",
        0x8664,  # Machine: x86-64
        1,  # NumberOfSections
        0,  # TimeDateStamp (fixed, so the file is reproducible)
        0,
        0,  # no symbol table
        240,  # SizeOfOptionalHeader for PE32+
        0x2022,  # EXECUTABLE_IMAGE | LARGE_ADDRESS_AWARE | DLL
    )

    opt = struct.pack(
        "<HBBIIIII",
        0x20B,  # PE32+
        14, 0,  # linker version
        FILE_ALIGN,  # SizeOfCode
        0, 0,  # initialised / uninitialised data
        TEXT_RVA,  # AddressOfEntryPoint
        TEXT_RVA,  # BaseOfCode
    )
    opt += struct.pack(
        "<QIIHHHHHHIIIIHHQQQQII",
        0x180000000,  # ImageBase
        SECT_ALIGN,
        FILE_ALIGN,
        6, 0,  # OS version
        0, 0,  # image version
        6, 0,  # subsystem version
        0,  # Win32VersionValue
        TEXT_RVA + SECT_ALIGN,  # SizeOfImage
        FILE_ALIGN,  # SizeOfHeaders
        0,  # CheckSum
        2,  # Subsystem: Windows GUI
        0,  # DllCharacteristics
        0x100000, 0x1000,  # stack reserve, commit
        0x100000, 0x1000,  # heap reserve, commit
        0,  # LoaderFlags
        16,  # NumberOfRvaAndSizes
    )
    opt += bytes(16 * 8)  # all data directories empty
    assert len(opt) == 240

    section = struct.pack(
        "<8sIIIIIIHHI",
        b".text",
        len(CODE),  # VirtualSize
        TEXT_RVA,
        FILE_ALIGN,  # SizeOfRawData
        FILE_ALIGN,  # PointerToRawData
        0, 0, 0, 0,
        0x60000020,  # CODE | EXECUTE | READ
    )

    headers = bytes(dos) + b"PE\0\0" + coff + opt + section
    headers += bytes(FILE_ALIGN - len(headers))
    text = CODE + bytes(FILE_ALIGN - len(CODE))
    return headers + text


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], "wb") as f:
        f.write(build())


if __name__ == "__main__":
    main()
