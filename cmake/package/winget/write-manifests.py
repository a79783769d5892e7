#!/usr/bin/python3
"""Writes the winget manifests (manifest version 1.6.0) of a release.

    write-manifests.py RELEASE_JSON DIST

RELEASE_JSON is build/package/release.json (what the package project knows:
version, identifier, publisher, addresses); DIST is the folder that holds the
release's files, Orvane-<version>-windows.zip and Orvane-<version>-x64.msi.
Writes DIST/winget/<identifier>.yaml (version), <identifier>.locale.<locale>.yaml
(default locale) and <identifier>.installer.yaml (installers): the zip as a
portable archive with both programs as commands, the x64 MSI with the product
and upgrade codes read from its Property table. Every hash is the SHA-256 of
the file in DIST; every address is the release's download address followed
by the file's name.
"""
import hashlib
import json
import os
import subprocess
import sys

import yaml

MANIFEST_VERSION = "1.6.0"


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as file:
        for block in iter(lambda: file.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest().upper()


def msi_properties(path):
    """The Property table of an MSI, as a dict (msiinfo export)."""
    text = subprocess.run(["msiinfo", "export", path, "Property"], check=True,
                          capture_output=True, text=True).stdout
    rows = [line.split("\t", 1) for line in text.splitlines()[3:] if "\t" in line]
    return {name: value for name, value in rows}


def write(folder, name, manifest):
    with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\n") as file:
        yaml.safe_dump(manifest, file, sort_keys=False, allow_unicode=True, width=1000)


def main(release_json, dist):
    with open(release_json, encoding="utf-8") as file:
        release = json.load(file)
    version, ident = release["version"], release["identifier"]
    zip_name = f"Orvane-{version}-windows.zip"
    msi_name = f"Orvane-{version}-x64.msi"
    for name in (zip_name, msi_name):
        if not os.path.isfile(os.path.join(dist, name)):
            sys.exit(f"write-manifests.py: {dist}/{name} is missing")
    msi = msi_properties(os.path.join(dist, msi_name))
    if msi.get("ProductVersion") != version:
        sys.exit(f"write-manifests.py: {msi_name} is version {msi.get('ProductVersion')}, not {version}")

    def url(name):
        return release["download"].rstrip("/") + "/" + name

    head = {"PackageIdentifier": ident, "PackageVersion": version}
    installers = {
        **head,
        "Installers": [
            {
                "Architecture": "x64",
                "InstallerType": "zip",
                "NestedInstallerType": "portable",
                "NestedInstallerFiles": [
                    {"RelativeFilePath": "Orvane.exe", "PortableCommandAlias": "orvane"},
                    {"RelativeFilePath": "orvane-report.exe", "PortableCommandAlias": "orvane-report"},
                ],
                "InstallerUrl": url(zip_name),
                "InstallerSha256": sha256(os.path.join(dist, zip_name)),
            },
            {
                "Architecture": "x64",
                "InstallerType": "msi",
                "Scope": "machine",
                "InstallerUrl": url(msi_name),
                "InstallerSha256": sha256(os.path.join(dist, msi_name)),
                "ProductCode": msi["ProductCode"],
                "AppsAndFeaturesEntries": [{
                    "DisplayName": msi["ProductName"],
                    "Publisher": msi["Manufacturer"],
                    "DisplayVersion": msi["ProductVersion"],
                    "ProductCode": msi["ProductCode"],
                    "UpgradeCode": msi["UpgradeCode"],
                }],
            },
        ],
        "ManifestType": "installer",
        "ManifestVersion": MANIFEST_VERSION,
    }
    locale = {
        **head,
        "PackageLocale": release["locale"],
        "Publisher": release["publisher"],
        "PublisherUrl": release["homepage"],
        "PublisherSupportUrl": release["help"],
        "PackageName": release["name"],
        "PackageUrl": release["homepage"],
        "License": release["license"],
        "ShortDescription": release["description"],
        "Moniker": "orvane",
        "Tags": ["registry", "cleanup"],
        "ManifestType": "defaultLocale",
        "ManifestVersion": MANIFEST_VERSION,
    }
    version_manifest = {
        **head,
        "DefaultLocale": release["locale"],
        "ManifestType": "version",
        "ManifestVersion": MANIFEST_VERSION,
    }
    folder = os.path.join(dist, "winget")
    os.makedirs(folder, exist_ok=True)
    write(folder, f"{ident}.yaml", version_manifest)
    write(folder, f"{ident}.locale.{release['locale']}.yaml", locale)
    write(folder, f"{ident}.installer.yaml", installers)
    print(f"winget manifests: {folder}", file=sys.stderr)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: write-manifests.py build/package/release.json dist")
    main(sys.argv[1], sys.argv[2])
