#!/usr/bin/python3
"""Encrypts an .xlsx package with a password the way Office's "standard
encryption" does (AES-128, SHA-1 key derivation) and writes it into a compound
file with the streams EncryptionInfo and EncryptedPackage.

usage: encrypt-xlsx.py PASSWORD IN.xlsx OUT.xlsx
"""
import hashlib, os, struct, sys
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compoundfile import compound_file


def derive_key(password, salt):
    h = hashlib.sha1(salt + password.encode('utf-16-le')).digest()
    for i in range(50000):
        h = hashlib.sha1(struct.pack('<I', i) + h).digest()
    h = hashlib.sha1(h + struct.pack('<I', 0)).digest()
    x1 = hashlib.sha1(bytes(b ^ 0x36 for b in h.ljust(64, b'\0'))).digest()
    x2 = hashlib.sha1(bytes(b ^ 0x5C for b in h.ljust(64, b'\0'))).digest()
    return (x1 + x2)[:16]


def aes_ecb(key, data):
    data = data + b'\0' * (-len(data) % 16)
    e = Cipher(algorithms.AES(key), modes.ECB()).encryptor()
    return e.update(data) + e.finalize()


def encryption_info(key, salt, verifier):
    csp = 'Microsoft Enhanced RSA and AES Cryptographic Provider\0'.encode('utf-16-le')
    header = struct.pack('<8I', 0x24, 0, 0x660E, 0x8004, 128, 0x18, 0, 0) + csp
    verifier_hash = hashlib.sha1(verifier).digest()
    body = (struct.pack('<I', 16) + salt + aes_ecb(key, verifier)
            + struct.pack('<I', 20) + aes_ecb(key, verifier_hash.ljust(32, b'\0')))
    return struct.pack('<HHII', 4, 2, 0x24, len(header)) + header + body


def main():
    password, source, target = sys.argv[1:4]
    package = open(source, 'rb').read()
    salt, verifier = os.urandom(16), os.urandom(16)
    key = derive_key(password, salt)
    info = encryption_info(key, salt, verifier)
    encrypted = struct.pack('<Q', len(package)) + aes_ecb(key, package)
    with open(target, 'wb') as out:
        out.write(compound_file([('EncryptionInfo', info), ('EncryptedPackage', encrypted)]))


main()
