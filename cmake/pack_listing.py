#!/usr/bin/env python3
"""Packs the listing sources into the listing archive: each argument FOLDER=FILE becomes the
deflated member "FOLDER/<file name>" ("XML/BoardListing.xml", "TDL/default.tdl"). Member times
are fixed so that the same sources give the same archive."""
import os
import sys
import zipfile


def main(argv):
    if len(argv) < 3 or any("=" not in arg for arg in argv[2:]):
        sys.stderr.write("usage: pack_listing.py <archive> <folder>=<file>...\n")
        return 2
    archive = argv[1]
    partial = archive + ".part"
    with zipfile.ZipFile(partial, "w", compression=zipfile.ZIP_DEFLATED) as out:
        for arg in argv[2:]:
            folder, path = arg.split("=", 1)
            info = zipfile.ZipInfo(folder + "/" + os.path.basename(path), date_time=(2020, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            with open(path, "rb") as source:
                out.writestr(info, source.read())
    os.replace(partial, archive)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
