#!/usr/bin/env python3
"""Writes what winget and Chocolatey need to install a release: the three
files of a winget manifest, for the setup and the two Windows Installer
packages at RELEASE_URL/<their names>, and the source of a Chocolatey package
for the setup. Names, switches, exit codes and the uninstall entry are those
of installer/glimmerline.nsi and installer/glimmerline.wxs. Chocolatey keeps
the setup alone: its package runs one installer, and a package that changed
to the MSI would be refused (1603) on every machine it installed the setup
on, since the two never install over each other. PROJECT_URL is the
project's address; without one the manifests leave out the fields that hold
addresses (the project's, the publisher's, the licence's), which winget takes
as they are, but Chocolatey's community repository does not.

usage: dist_packaging.py OUT_DIR VERSION SETUP MSI_X64 MSI_X86 RELEASE_URL [PROJECT_URL]
"""
import hashlib
import json
import os
import subprocess
import sys
from xml.sax.saxutils import escape

IDENTIFIER = "Brindlewood.Glimmerline"
PRODUCT = "Glimmerline Screen Saver"
PUBLISHER = "Brindlewood Software"
COPYRIGHT = "Copyright (C) 2026 Brindlewood Software"
# The licence of the project's LICENSE file, as an SPDX name.
LICENSE = "MIT"
# The setup's uninstall entry: its key name under ...\CurrentVersion\Uninstall.
ENTRY = "Glimmerline"
SILENT = "/S"
# The setup's exit code when the module in use could not be replaced, and
# when the MSI has installed the module.
EXIT_FILE_IN_USE = 3
EXIT_MSI_INSTALLED = 4
# Windows Installer's exit codes that winget tells apart; 0 and 3010 (done,
# at the next start for a module in use) are successes, and 1603 is any
# other failure: the package's own refusals (a later version installed, the
# setup's install present) among them, with their message in the log.
MSI_RETURN_CODES = [
    (1602, "cancelledByUser"), (1618, "installInProgress"), (1625, "blockedByPolicy"),
    (1633, "systemNotSupported"), (1638, "alreadyInstalled"), (1641, "rebootInitiated"),
    (3010, "rebootRequiredToFinish"),
]
SUMMARY = "A screen saver that shows the lines of a text file one at a time and cross-fades between them."
MANIFEST_VERSION = "1.6.0"


def yaml(kind, fields):
    """A manifest of the given type. Every scalar and every list of scalars is
    written as JSON, which YAML reads as written: a version such as 1.10 stays
    text."""
    lines = [f"# yaml-language-server: $schema=https://aka.ms/winget-manifest.{kind}.{MANIFEST_VERSION}.schema.json", ""]

    def emit(value, indent):
        pad = "  " * indent
        for key, item in value.items():
            if isinstance(item, dict):
                lines.append(f"{pad}{key}:")
                emit(item, indent + 1)
            elif isinstance(item, list) and isinstance(item[0], dict):
                lines.append(f"{pad}{key}:")
                for entry in item:
                    first = True
                    for sub, subvalue in entry.items():
                        lines.append(f"{pad}{'- ' if first else '  '}{sub}: {json.dumps(subvalue)}")
                        first = False
            else:
                lines.append(f"{pad}{key}: {json.dumps(item)}")

    emit(fields, 0)
    return "\n".join(lines) + "\n"


def write(path, text, crlf=False):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\r\n" if crlf else "\n") as out:
        out.write(text)


def msi_property(package, name):
    """A value of the package's Property table, as msiinfo reads it."""
    table = subprocess.run(["msiinfo", "export", package, "Property"], check=True, capture_output=True,
                           text=True).stdout
    for line in table.splitlines()[3:]:
        key, _, value = line.rstrip("\r").partition("\t")
        if key == name:
            return value
    raise SystemExit(f"dist: {package} has no {name}")


def sha256_of(path):
    return hashlib.sha256(open(path, "rb").read()).hexdigest().upper()


def main(out, version, setup, msi_x64, msi_x86, release_url, project_url=""):
    sha256 = sha256_of(setup)
    url = release_url.rstrip("/") + "/" + os.path.basename(setup)
    head = {"PackageIdentifier": IDENTIFIER, "PackageVersion": version}
    tail = {"ManifestVersion": MANIFEST_VERSION}
    project_url = project_url.strip()
    license_url = project_url.rstrip("/") + "/LICENSE" if project_url else ""
    if not project_url:
        print("dist: no PROJECT_URL given: the manifests name no address, and Chocolatey's community repository"
              " accepts the package only with one (make dist PROJECT_URL=...)", file=sys.stderr)

    winget = os.path.join(out, "winget")
    write(os.path.join(winget, f"{IDENTIFIER}.yaml"), yaml("version", {
        **head, "DefaultLocale": "en-US", "ManifestType": "version", **tail}))
    # The setup, and each package with its own product code: its entry's
    # key name, which a later version's package replaces.
    installers = [{
        "Architecture": "x64", "InstallerType": "nullsoft", "InstallerUrl": url, "InstallerSha256": sha256,
        "InstallModes": ["interactive", "silent"],
        "InstallerSwitches": {"Silent": SILENT, "SilentWithProgress": SILENT},
        "UpgradeBehavior": "install",
        "ElevationRequirement": "elevatesSelf",
        "ProductCode": ENTRY,
        "ExpectedReturnCodes": [{"InstallerReturnCode": EXIT_FILE_IN_USE, "ReturnResponse": "fileInUse"},
                                {"InstallerReturnCode": EXIT_MSI_INSTALLED, "ReturnResponse": "alreadyInstalled"}],
        "AppsAndFeaturesEntries": [{
            "DisplayName": PRODUCT, "Publisher": PUBLISHER, "DisplayVersion": version,
            "ProductCode": ENTRY, "InstallerType": "nullsoft"}],
    }]
    for architecture, package in (("x64", msi_x64), ("x86", msi_x86)):
        product_code = msi_property(package, "ProductCode")
        installers.append({
            "Architecture": architecture, "InstallerType": "msi",
            "InstallerUrl": release_url.rstrip("/") + "/" + os.path.basename(package),
            "InstallerSha256": sha256_of(package),
            "InstallModes": ["interactive", "silent", "silentWithProgress"],
            "UpgradeBehavior": "install",
            "ProductCode": product_code,
            "ExpectedReturnCodes": [{"InstallerReturnCode": code, "ReturnResponse": response}
                                    for code, response in MSI_RETURN_CODES],
            "AppsAndFeaturesEntries": [{
                "DisplayName": PRODUCT, "Publisher": PUBLISHER, "DisplayVersion": version,
                "ProductCode": product_code, "UpgradeCode": msi_property(package, "UpgradeCode"),
                "InstallerType": "msi"}],
        })
    write(os.path.join(winget, f"{IDENTIFIER}.installer.yaml"), yaml("installer", {
        **head,
        "Scope": "machine",
        "Installers": installers,
        "ManifestType": "installer", **tail}))
    write(os.path.join(winget, f"{IDENTIFIER}.locale.en-US.yaml"), yaml("defaultLocale", {
        **head,
        "PackageLocale": "en-US",
        "Publisher": PUBLISHER,
        **({"PublisherUrl": project_url} if project_url else {}),
        "PackageName": PRODUCT,
        **({"PackageUrl": project_url} if project_url else {}),
        "License": LICENSE,
        **({"LicenseUrl": license_url} if license_url else {}),
        "Copyright": COPYRIGHT,
        "ShortDescription": SUMMARY,
        "Tags": ["screensaver", "text"],
        "ManifestType": "defaultLocale", **tail}))

    choco = os.path.join(out, "chocolatey")
    addresses = ""
    if project_url:
        addresses = (f"    <projectUrl>{escape(project_url)}</projectUrl>\n"
                     f"    <licenseUrl>{escape(license_url)}</licenseUrl>\n")
    write(os.path.join(choco, "glimmerline.nuspec"), f"""<?xml version="1.0" encoding="utf-8"?>
<package xmlns="http://schemas.microsoft.com/packaging/2015/06/nuspec.xsd">
  <metadata>
    <id>glimmerline</id>
    <version>{escape(version)}</version>
    <title>{escape(PRODUCT)}</title>
    <authors>{escape(PUBLISHER)}</authors>
{addresses}    <copyright>{escape(COPYRIGHT)}</copyright>
    <tags>screensaver text</tags>
    <summary>{escape(SUMMARY)}</summary>
    <description>{escape(SUMMARY)} Installs the 64-bit module into the Windows system folder.</description>
  </metadata>
  <files>
    <file src="tools\\**" target="tools" />
  </files>
</package>
""")
    # PowerShell scripts with Windows line ends; single-quoted strings take
    # their text as it stands.
    write(os.path.join(choco, "tools", "chocolateyinstall.ps1"), f"""$ErrorActionPreference = 'Stop'
# The setup installs silently and changes nothing else; Chocolatey checks
# the download against the checksum first.
$packageArgs = @{{
  packageName    = $env:ChocolateyPackageName
  fileType       = 'exe'
  url64bit       = '{url}'
  checksum64     = '{sha256}'
  checksumType64 = 'sha256'
  silentArgs     = '{SILENT}'
  validExitCodes = @(0)
  softwareName   = '{PRODUCT}'
}}
Install-ChocolateyPackage @packageArgs
""", crlf=True)
    write(os.path.join(choco, "tools", "chocolateyuninstall.ps1"), f"""$ErrorActionPreference = 'Stop'
# Runs the quiet uninstall command of the setup's uninstall entry as it
# stands there, "<folder>\\uninstall.exe" /S _?=<folder>, which returns when
# the removal is finished. A program removed already, from the installed
# programs' list say, leaves nothing to do.
$entry = Get-ItemProperty -Path 'HKLM:\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{ENTRY}' `
  -ErrorAction SilentlyContinue
if (-not $entry) {{
  Write-Warning "$env:ChocolateyPackageName has already been uninstalled by other means."
  return
}}
if ($entry.QuietUninstallString -notmatch '^"([^"]+)"\\s*(.*)$') {{
  throw "The uninstall entry's quiet uninstall command is not as expected: $($entry.QuietUninstallString)"
}}
Uninstall-ChocolateyPackage -PackageName $env:ChocolateyPackageName -FileType 'exe' `
  -File $Matches[1] -SilentArgs $Matches[2] -ValidExitCodes @(0)
""", crlf=True)


if __name__ == "__main__":
    main(*sys.argv[1:])
