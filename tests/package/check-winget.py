#!/usr/bin/python3
"""Reads the release's winget manifests back and checks them.

    check-winget.py DIST

DIST/winget must hold exactly the version, default-locale and installer
manifests (manifest version 1.6.0) of one package version, the release's
own: every field that winget requires present and well formed, no field
that the 1.6.0 definitions do not name, and each installer's hash the
SHA-256 of the file in DIST that its address names. The zip must be a
portable archive whose nested files it holds, with the commands orvane and
orvane-report; the MSI's product and upgrade codes, name, publisher and
version must be those of its Property table. Prints one line per check;
exits 1 when any fails.
"""
import hashlib
import os
import re
import subprocess
import sys
import zipfile

import yaml

FAILURES = []


def check(ok, what):
    print(f"package check: {'ok     ' if ok else 'FAILED '} winget: {what}")
    if not ok:
        FAILURES.append(what)


# The fields each manifest type may hold, as the 1.6.0 definitions name them.
HEAD = {"PackageIdentifier", "PackageVersion", "ManifestType", "ManifestVersion"}
VERSION_FIELDS = HEAD | {"DefaultLocale"}
LOCALE_FIELDS = HEAD | {
    "PackageLocale", "Publisher", "PublisherUrl", "PublisherSupportUrl", "PrivacyUrl", "Author",
    "PackageName", "PackageUrl", "License", "LicenseUrl", "Copyright", "CopyrightUrl",
    "ShortDescription", "Description", "Moniker", "Tags", "Agreements", "Documentations",
    "ReleaseNotes", "ReleaseNotesUrl", "PurchaseUrl", "InstallationNotes"}
INSTALLER_ENTRY_FIELDS = {
    "Architecture", "InstallerLocale", "Platform", "MinimumOSVersion", "InstallerType",
    "InstallerUrl", "InstallerSha256", "SignatureSha256", "NestedInstallerType",
    "NestedInstallerFiles", "Scope", "InstallModes", "InstallerSwitches", "UpgradeBehavior",
    "Commands", "Protocols", "FileExtensions", "Dependencies", "PackageFamilyName",
    "Capabilities", "RestrictedCapabilities", "InstallerAbortsTerminal",
    "InstallLocationRequired", "RequireExplicitUpgrade", "ElevationRequirement",
    "UnsupportedOSArchitectures", "Markets", "ExcludedMarkets", "InstallerSuccessCodes",
    "ExpectedReturnCodes", "ProductCode", "AppsAndFeaturesEntries", "UnsupportedArguments",
    "DisplayInstallWarnings", "ReleaseDate", "InstallationMetadata", "DownloadCommandProhibited"}
INSTALLER_FIELDS = HEAD | {"Channel", "Installers"} | (INSTALLER_ENTRY_FIELDS - {"Architecture"})
ARP_FIELDS = {"DisplayName", "DisplayVersion", "Publisher", "ProductCode", "UpgradeCode", "InstallerType"}
NESTED_FIELDS = {"RelativeFilePath", "PortableCommandAlias"}
ARCHITECTURES = {"x86", "x64", "arm", "arm64", "neutral"}
INSTALLER_TYPES = {"msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix", "burn", "pwa", "portable"}
IDENTIFIER = re.compile(r"^[^.\s\\/:*?\"<>|\x01-\x1f]{1,32}(\.[^.\s\\/:*?\"<>|\x01-\x1f]{1,32}){1,7}$")
GUID = re.compile(r"^\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}$")
URL = re.compile(r"^https?://\S+$")


def text(value, limit=10000):
    return isinstance(value, str) and 0 < len(value) <= limit


def sha256(path):
    with open(path, "rb") as file:
        return hashlib.sha256(file.read()).hexdigest().upper()


def msi_properties(path):
    out = subprocess.run(["msiinfo", "export", path, "Property"], capture_output=True, text=True).stdout
    return dict(line.split("\t", 1) for line in out.splitlines()[3:] if "\t" in line)


def main(dist):
    zips = [n for n in os.listdir(dist) if re.fullmatch(r"Orvane-[0-9.]+-windows\.zip", n)]
    if len(zips) != 1:
        check(False, f"{dist} holds one release zip, not {zips}")
        return
    version = zips[0][len("Orvane-"):-len("-windows.zip")]
    folder = os.path.join(dist, "winget")
    manifests = {}
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        with open(os.path.join(folder, name), encoding="utf-8") as file:
            try:
                manifests[name] = yaml.safe_load(file)
            except yaml.YAMLError as error:
                check(False, f"{name} is not YAML: {error}")
    by_type = {}
    for name, manifest in manifests.items():
        kind = manifest.get("ManifestType") if isinstance(manifest, dict) else None
        by_type.setdefault(kind, []).append(name)
    check(sorted(by_type) == ["defaultLocale", "installer", "version"]
          and all(len(names) == 1 for names in by_type.values()),
          f"one version, one defaultLocale and one installer manifest: {by_type}")
    if FAILURES:
        return
    version_m, locale_m, installer_m = (manifests[by_type[k][0]] for k in ("version", "defaultLocale", "installer"))
    ident = version_m.get("PackageIdentifier")
    check(isinstance(ident, str) and IDENTIFIER.match(ident) is not None, f"PackageIdentifier {ident}")
    names = {"version": f"{ident}.yaml", "defaultLocale": f"{ident}.locale.{version_m.get('DefaultLocale')}.yaml",
             "installer": f"{ident}.installer.yaml"}
    for kind, fields in (("version", VERSION_FIELDS), ("defaultLocale", LOCALE_FIELDS), ("installer", INSTALLER_FIELDS)):
        name, manifest = by_type[kind][0], manifests[by_type[kind][0]]
        check(name == names[kind], f"{kind} manifest named {name}, expected {names[kind]}")
        check(manifest.get("ManifestVersion") == "1.6.0", f"{name}: ManifestVersion {manifest.get('ManifestVersion')!r}")
        check(manifest.get("PackageIdentifier") == ident, f"{name}: PackageIdentifier {manifest.get('PackageIdentifier')}")
        check(manifest.get("PackageVersion") == version, f"{name}: PackageVersion {manifest.get('PackageVersion')!r} is the release's {version}")
        check(set(manifest) <= fields, f"{name}: no unknown field {sorted(set(manifest) - fields)}")

    check(locale_m.get("PackageLocale") == version_m.get("DefaultLocale"),
          f"PackageLocale {locale_m.get('PackageLocale')} is the DefaultLocale")
    for field, limit in (("Publisher", 256), ("PackageName", 256), ("License", 512), ("ShortDescription", 256)):
        check(text(locale_m.get(field), limit), f"defaultLocale: {field} {locale_m.get(field)!r}")
    for field in ("PublisherUrl", "PublisherSupportUrl", "PackageUrl"):
        check(field not in locale_m or URL.match(str(locale_m[field])) is not None, f"defaultLocale: {field} {locale_m.get(field)}")

    installers = installer_m.get("Installers")
    check(isinstance(installers, list) and len(installers) > 0, "installer: Installers is a non-empty list")
    bases = set()
    by_kind = {}
    for entry in installers or []:
        url = str(entry.get("InstallerUrl"))
        file = url.rsplit("/", 1)[-1]
        bases.add(url.rsplit("/", 1)[0])
        kind = entry.get("InstallerType")
        by_kind[kind] = (entry, file)
        check(set(entry) <= INSTALLER_ENTRY_FIELDS, f"{file}: no unknown field {sorted(set(entry) - INSTALLER_ENTRY_FIELDS)}")
        check(entry.get("Architecture") in ARCHITECTURES, f"{file}: Architecture {entry.get('Architecture')}")
        check(kind in INSTALLER_TYPES, f"{file}: InstallerType {kind}")
        check(URL.match(url) is not None, f"{file}: InstallerUrl {url}")
        path = os.path.join(dist, file)
        check(os.path.isfile(path) and str(entry.get("InstallerSha256")) == sha256(path),
              f"{file}: InstallerSha256 is the SHA-256 of {path}")
    check(len(bases) == 1 and all(b.endswith("/" + version) for b in bases),
          f"every InstallerUrl is <one base>/{version}/<file>: {sorted(bases)}")
    kinds = sorted(str(entry.get("InstallerType")) for entry in installers or [])
    check(kinds == ["msi", "zip"], f"installers: one zip and one MSI: {kinds}")

    zip_entry, zip_file = by_kind.get("zip", ({}, ""))
    check(zip_file == f"Orvane-{version}-windows.zip", f"the zip installer is {zip_file}")
    check(zip_entry.get("NestedInstallerType") == "portable", f"{zip_file}: NestedInstallerType {zip_entry.get('NestedInstallerType')}")
    nested = zip_entry.get("NestedInstallerFiles") or []
    aliases = {n.get("RelativeFilePath"): n.get("PortableCommandAlias") for n in nested if isinstance(n, dict)}
    check(aliases == {"Orvane.exe": "orvane", "orvane-report.exe": "orvane-report"},
          f"{zip_file}: nested files and commands {aliases}")
    check(all(set(n) <= NESTED_FIELDS for n in nested), f"{zip_file}: nested files have no unknown field")
    if os.path.isfile(os.path.join(dist, zip_file)):
        with zipfile.ZipFile(os.path.join(dist, zip_file)) as archive:
            held = set(archive.namelist())
        check(set(aliases) <= held, f"{zip_file} holds {sorted(aliases)}")

    msi_entry, msi_file = by_kind.get("msi", ({}, ""))
    check(msi_file == f"Orvane-{version}-x64.msi" and msi_entry.get("Architecture") == "x64",
          f"the MSI installer is the x64 package: {msi_file}, {msi_entry.get('Architecture')}")
    props = msi_properties(os.path.join(dist, msi_file)) if os.path.isfile(os.path.join(dist, msi_file)) else {}
    code = msi_entry.get("ProductCode")
    check(GUID.match(str(code)) is not None and code == props.get("ProductCode"),
          f"{msi_file}: ProductCode {code} is the package's {props.get('ProductCode')}")
    check(msi_entry.get("Scope") == "machine", f"{msi_file}: Scope {msi_entry.get('Scope')}")
    arp = msi_entry.get("AppsAndFeaturesEntries") or [{}]
    check(len(arp) == 1 and set(arp[0]) <= ARP_FIELDS, f"{msi_file}: one AppsAndFeaturesEntries entry, known fields")
    for field, prop in (("UpgradeCode", "UpgradeCode"), ("ProductCode", "ProductCode"), ("DisplayName", "ProductName"),
                        ("Publisher", "Manufacturer"), ("DisplayVersion", "ProductVersion")):
        check(arp[0].get(field) is not None and arp[0].get(field) == props.get(prop),
              f"{msi_file}: AppsAndFeaturesEntries {field} {arp[0].get(field)!r} is the package's {prop}")
    check(locale_m.get("Publisher") == props.get("Manufacturer") and locale_m.get("PackageName") == props.get("ProductName"),
          "defaultLocale: Publisher and PackageName are the MSI's Manufacturer and ProductName")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: check-winget.py DIST")
    main(sys.argv[1])
    sys.exit(1 if FAILURES else 0)
